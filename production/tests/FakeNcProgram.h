#pragma once
// An NC program for the coordination's tests: its generation answers as told,
// can be held until let go (or cancelled), and counts what was called.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "production/NcProgramJob.h"

class FakeNcProgram : public CNcProgramJob {
public:
    struct Shared {
        std::atomic<bool> hold{false};         // Generate waits while set
        std::atomic<bool> honourCancel{true};  // a held Generate ends when cancelled
        std::atomic<bool> answer{true};
        std::atomic<int> errorNumber{0};        // error record of a failed run
        std::atomic<bool> failsWithBox{false};  // a failed run asks its caller to show a box
        std::atomic<int> generated{0};
        std::atomic<int> aligned{0};
        std::atomic<bool> entered{false};
    };

    explicit FakeNcProgram(std::shared_ptr<Shared> shared = std::make_shared<Shared>()) : m_pShared(std::move(shared))
    {}

    std::unique_ptr<CNcProgramJob> Clone() const override
    {
        auto copy = std::make_unique<FakeNcProgram>(m_pShared);
        copy->m_bFinished = m_bFinished.load();
        return copy;
    }
    krv::Outcome Generate(CMachine*, bool) override
    {
        m_pShared->entered.store(true);
        while (m_pShared->hold.load() && !(m_pShared->honourCancel.load() && IsCancelRequested()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++m_pShared->generated;
        if (!m_pShared->answer.load()) {
            if (m_pShared->errorNumber.load() != 0)
                m_Error.GetFehlerDaten().m_nFehlerNr = m_pShared->errorNumber.load();
            if (m_pShared->failsWithBox.load())
                return krv::Outcome::Box(krv::kErrGenerateSwivelOffset, kBoxText, krv::kMbIconExclamation);
            return krv::Outcome::ToldByCaller(krv::kErrGenerationFailed);
        }
        m_bFinished.store(true);
        return {};
    }
    bool IsFinished() const override { return m_bFinished.load(); }
    void SetFinished(bool finished) override { m_bFinished.store(finished); }
    const CHWQFehlerInfo& GetFehlerInfo() const override { return m_Error; }
    static constexpr const char* kBoxText = "the swivel offsets are not known";
    void AlignChannels() override { ++m_pShared->aligned; }

    std::shared_ptr<Shared> m_pShared;
    std::atomic<bool> m_bFinished{false};
    CHWQFehlerInfo m_Error;
};
