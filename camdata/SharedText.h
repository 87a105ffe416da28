#pragma once
// krv::SharedText: an immutable text that copies share. It takes the room of
// one pointer (none at all for the empty text, which is the common case of a
// formula), and copying it only counts one more holder, so the many copies
// of the CAM model's parameters (a part's converted macros, the copy a
// magazine place keeps) hold each name and formula once. Assigning a new text
// gives this holder a text of its own; the others keep theirs. The holder
// count is atomic: copies may live in different threads. A permanent text
// (the coordinates' names, which every vector holds) is never freed and its
// copies are not counted, so they cost no atomic operation.

#include <atomic>
#include <iosfwd>
#include <string>
#include <string_view>

namespace krv {

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view text) { Take(text); }  // NOLINT: implicit like std::string
    SharedText(const std::string& text) { Take(text); }
    SharedText(const char* text) { Take(std::string_view(text)); }
    SharedText(const SharedText& other) noexcept : m_pNode(other.m_pNode) { Hold(); }
    SharedText(SharedText&& other) noexcept : m_pNode(other.m_pNode) { other.m_pNode = nullptr; }
    // Inline: records of the CAM model take their names this way by the
    // hundred thousand, most into a text that is still empty.
    SharedText& operator=(const SharedText& other) noexcept
    {
        if (m_pNode != other.m_pNode) {
            other.Hold();
            Release();
            m_pNode = other.m_pNode;
        }
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_pNode = other.m_pNode;
            other.m_pNode = nullptr;
        }
        return *this;
    }
    SharedText& operator=(std::string_view text) { return assign(text); }
    SharedText& operator=(const std::string& text) { return assign(text); }
    SharedText& operator=(const char* text) { return assign(std::string_view(text)); }
    ~SharedText() { Release(); }

    // A text that lives until the process ends, for names kept in a static
    // record; copies of it share it without counting.
    static SharedText Permanent(std::string_view text);

    SharedText& assign(std::string_view text);
    void clear() noexcept
    {
        Release();
        m_pNode = nullptr;
    }

    const std::string& str() const noexcept { return m_pNode != nullptr ? m_pNode->text : Empty(); }
    operator const std::string&() const noexcept { return str(); }  // NOLINT: reads like std::string
    operator std::string_view() const noexcept { return str(); }    // NOLINT
    const char* c_str() const noexcept { return str().c_str(); }
    bool empty() const noexcept { return m_pNode == nullptr; }
    std::size_t size() const noexcept { return str().size(); }
    std::string_view view() const noexcept { return str(); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == b; }

private:
    struct Node {
        explicit Node(std::string_view t, bool lasting = false) : permanent(lasting), text(t) {}
        std::atomic<int> holders{1};
        const bool permanent;
        const std::string text;
    };

    static const std::string& Empty() noexcept;
    void Take(std::string_view text) { m_pNode = text.empty() ? nullptr : new Node(text); }
    void Hold() const noexcept
    {
        if (m_pNode != nullptr && !m_pNode->permanent)
            m_pNode->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept
    {
        if (m_pNode != nullptr && !m_pNode->permanent && m_pNode->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_pNode;
    }

    Node* m_pNode = nullptr;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

}  // namespace krv
