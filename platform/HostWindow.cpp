/*
 * Records window messages in memory and answers sends, so that code which talks to a host window
 * can run without one. Post and Send append to one list and then wake WaitForCount; the reading
 * methods copy, move out or count that list. One mutex guards the list together with the handler,
 * the answers and the alive flag.
 */
#include "platform/HostWindow.h"

#include <algorithm>
#include <utility>

namespace krv {

MessagePayload::~MessagePayload() = default;
IHostWindow::~IHostWindow() = default;

std::string RecordingHostWindow::Message::Text() const
{
    // Null both for a message without payload and for a payload of another type, so a
    // NumberPayload also gives an empty text.
    const auto* text = PayloadAs<TextPayload>();
    return text ? text->text : std::string();
}

bool RecordingHostWindow::Post(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload)
{
    {
        std::lock_guard lock(mutex_);
        if (!alive_) {
            ++dropped_;
            return false;  // payload is destroyed on return
        }
        messages_.push_back(Message{msg, wParam, std::move(payload), false});
    }
    arrived_.notify_all();
    return true;
}

intptr_t RecordingHostWindow::Send(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload)
{
    Message message{msg, wParam, std::move(payload), true};
    SendHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!alive_) {
            ++dropped_;
            return 0;
        }
        // Copied under the lock, so SetSendHandler may replace the handler while this call still
        // runs the old one.
        handler = handler_;
    }
    // The handler runs without the lock so that it may post or send itself.
    intptr_t answer = 0;
    bool answered = false;
    if (handler) {
        answer = handler(message);
        answered = true;
    }
    {
        std::lock_guard lock(mutex_);
        // A handler's answer leaves the queue untouched; without a handler a send uses up one
        // queued answer before the default applies.
        if (!answered) {
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            } else {
                answer = defaultAnswer_;
            }
        }
        // Recorded after the handler has returned, so messages the handler posts stand earlier in
        // the list than the send that caused them.
        messages_.push_back(std::move(message));
    }
    arrived_.notify_all();
    return answer;
}

bool RecordingHostWindow::IsAlive() const
{
    std::lock_guard lock(mutex_);
    return alive_;
}

void RecordingHostWindow::SetAlive(bool alive)
{
    std::lock_guard lock(mutex_);
    alive_ = alive;
}

void RecordingHostWindow::SetSendHandler(SendHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void RecordingHostWindow::QueueAnswer(intptr_t answer)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

void RecordingHostWindow::SetDefaultAnswer(intptr_t answer)
{
    std::lock_guard lock(mutex_);
    defaultAnswer_ = answer;
}

std::vector<RecordingHostWindow::Message> RecordingHostWindow::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<RecordingHostWindow::Message> RecordingHostWindow::TakeMessages()
{
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

std::size_t RecordingHostWindow::Count() const
{
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::size_t RecordingHostWindow::CountOf(unsigned msg) const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(messages_.begin(), messages_.end(), [msg](const Message& m) { return m.msg == msg; }));
}

std::size_t RecordingHostWindow::DroppedCount() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

void RecordingHostWindow::Clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
}

bool RecordingHostWindow::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The mutex is given up while waiting, so posts can get in. The present size of the list
    // decides: messages taken out or cleared no longer count.
    return arrived_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}

}  // namespace krv
