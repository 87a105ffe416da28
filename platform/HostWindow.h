#pragma once
// Messages to the host's windows. The module posts or sends a message number
// (the user-message base WM_USER plus an offset), a wParam and an owned
// payload; the payload travels with the message and is destroyed by whoever
// ends up with it, so nothing leaks when a window is gone.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace krv {

inline constexpr unsigned WM_USER = 0x0400;

// Base of everything that travels with a message.
struct MessagePayload {
    MessagePayload() = default;
    MessagePayload(const MessagePayload&) = default;
    MessagePayload& operator=(const MessagePayload&) = default;
    virtual ~MessagePayload();
};

// A text (Windows-1252 bytes), e.g. the text of a message-box request.
struct TextPayload : MessagePayload {
    TextPayload() = default;
    explicit TextPayload(std::string t) : text(std::move(t)) {}
    std::string text;
};

// A number that stands where a Windows message carried one in its lParam
// (a string id, a value the host answers on).
struct NumberPayload : MessagePayload {
    explicit NumberPayload(intptr_t v = 0) : value(v) {}
    intptr_t value = 0;
};

// A window of the host as the module sees it. Implementations are
// thread-safe: any thread may post or send.
class IHostWindow {
public:
    virtual ~IHostWindow();

    // Queues the message and returns at once. False when the window does not
    // take it (gone, or its queue refuses); the payload is destroyed then.
    virtual bool Post(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload = nullptr) = 0;
    // Delivers the message and waits for the window's answer. A window that
    // is gone answers 0 and destroys the payload.
    virtual intptr_t Send(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload = nullptr) = 0;
    // False once the window is gone (its thread has ended or it was closed).
    virtual bool IsAlive() const = 0;
};

// A host window for tests: records every message taken, answers Send from a
// handler, a queue of canned answers or a default answer, and can be marked
// gone. Thread-safe.
class RecordingHostWindow : public IHostWindow {
public:
    struct Message {
        unsigned msg = 0;
        uintptr_t wParam = 0;
        std::shared_ptr<const MessagePayload> payload;  // may be null
        bool sent = false;                              // Send rather than Post

        template <class T>
        const T* PayloadAs() const
        {
            return dynamic_cast<const T*>(payload.get());
        }
        // The text of a TextPayload, empty otherwise.
        std::string Text() const;
    };
    // Answers a Send; sees the message before it is recorded.
    using SendHandler = std::function<intptr_t(const Message&)>;

    bool Post(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload = nullptr) override;
    intptr_t Send(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload = nullptr) override;
    bool IsAlive() const override;

    // A window that is not alive refuses posts, answers sends with 0 and
    // records nothing (it counts what it dropped).
    void SetAlive(bool alive);

    // The answer of Send: the handler when set, else the next queued answer,
    // else the default answer (0 unless set).
    void SetSendHandler(SendHandler handler);
    void QueueAnswer(intptr_t answer);
    void SetDefaultAnswer(intptr_t answer);

    std::vector<Message> Messages() const;  // a copy, in arrival order
    std::vector<Message> TakeMessages();    // moves them out
    std::size_t Count() const;
    std::size_t CountOf(unsigned msg) const;
    std::size_t DroppedCount() const;  // messages refused while not alive
    void Clear();

    // Waits until at least count messages are recorded; false on time-out.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Message> messages_;
    std::deque<intptr_t> answers_;
    SendHandler handler_;
    intptr_t defaultAnswer_ = 0;
    std::size_t dropped_ = 0;
    bool alive_ = true;
};

}  // namespace krv
