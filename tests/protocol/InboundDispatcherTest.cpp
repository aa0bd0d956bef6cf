#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "document/AppContext.h"
#include "protocol/InboundDispatcher.h"
#include "protocol/ReplyRouter.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingOutputList.h"

namespace corvane::test {
namespace {

// A queue like the link's: appended on one thread, taken on another, one operation per lock.
class LockedQueue {
  public:
    void Push(std::vector<std::uint8_t> payload) {
        InboundItem item = MakeInboundItem(payload.data(), payload.size());
        std::lock_guard<std::mutex> guard(m_mutex);
        m_items.push_back(std::move(item));
    }
    InboundItem Pop() {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_items.empty()) return nullptr;
        InboundItem item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    std::size_t Size() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_items.size();
    }

  private:
    mutable std::mutex m_mutex;
    std::deque<InboundItem> m_items;
};

// Sized once and filled in place: appending the text to a five-byte list made GCC 12 at -O2
// see a copy past the old buffer in the inlined reallocation (a false -Warray-bounds).
std::vector<std::uint8_t> DebugText(const std::string& text) {
    std::vector<std::uint8_t> p(5 + text.size() + 1, 0);
    p[1] = 0xFD;
    p[2] = 7;
    p[3] = 8;
    std::copy(text.begin(), text.end(), p.begin() + 5);
    return p;
}

// A box service whose box spins a "nested event loop": it runs the dispatcher again, as a
// posted dispatch event would be handled while a modal box is open.
class NestedLoopBox : public IMessageBoxService {
  public:
    int MessageBox(const std::string& text, unsigned) override {
        texts.push_back(text);
        linesWhenShown.push_back(output->Count());
        if (dispatcher != nullptr) nestedResults.push_back(dispatcher->DispatchNext());
        if (dispatcher != nullptr) nestedAll.push_back(dispatcher->DispatchAll());
        return IDOK;
    }
    CInboundDispatcher* dispatcher = nullptr;
    RecordingOutputList* output = nullptr;
    std::vector<std::string> texts;
    std::vector<std::size_t> linesWhenShown;
    std::vector<bool> nestedResults;
    std::vector<int> nestedAll;
};

TEST(InboundDispatcherTest, OneItemPerPassInQueueOrder) {
    RecordingMessageBox boxes;
    RecordingOutputList output;
    CAppContext app(boxes, &output);
    LockedQueue queue;
    CReplyRouter router(app);
    CInboundDispatcher dispatcher(router, [&] { return queue.Pop(); });
    for (const char* text : {"a", "b", "c"}) queue.Push(DebugText(text));

    EXPECT_TRUE(dispatcher.DispatchNext());
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"a"});
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_TRUE(dispatcher.DispatchNext());
    EXPECT_TRUE(dispatcher.DispatchNext());
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(dispatcher.DispatchNext());
    EXPECT_FALSE(dispatcher.IsDispatching());
}

TEST(InboundDispatcherTest, ModalBoxBlocksTheNextItemUntilClosed) {
    NestedLoopBox boxes;
    RecordingOutputList output;
    boxes.output = &output;
    CAppContext app(boxes, &output);
    LockedQueue queue;
    CReplyRouter router(app);
    CInboundDispatcher dispatcher(router, [&] { return queue.Pop(); });
    boxes.dispatcher = &dispatcher;

    queue.Push({0, 0xFD, 5, 5, 0});  // "successfully programmed" box
    queue.Push(DebugText("after"));

    // The outer pass reports that another is due; the nested ones start nothing.
    EXPECT_TRUE(dispatcher.DispatchNext());
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Zone Controller was successfully programmed."});
    EXPECT_EQ(boxes.linesWhenShown, std::vector<std::size_t>{0});
    EXPECT_EQ(boxes.nestedResults, std::vector<bool>{false});
    EXPECT_EQ(boxes.nestedAll, std::vector<int>{0});
    EXPECT_TRUE(output.Lines().empty());
    EXPECT_EQ(queue.Size(), 1u);

    // The item queued behind the box goes in the very next pass.
    EXPECT_EQ(dispatcher.DispatchAll(), 1);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"after"});
}

TEST(InboundDispatcherTest, WithoutSourceNothingHappens) {
    RecordingMessageBox boxes;
    CAppContext app(boxes);
    CReplyRouter router(app);
    CInboundDispatcher dispatcher(router, nullptr);
    EXPECT_FALSE(dispatcher.DispatchNext());
    EXPECT_EQ(dispatcher.DispatchAll(), 0);
}

TEST(InboundDispatcherTest, ItemsQueuedByAnotherThreadAreAllDispatchedInOrder) {
    RecordingMessageBox boxes;
    RecordingOutputList output;
    CAppContext app(boxes, &output);
    LockedQueue queue;
    CReplyRouter router(app);
    CInboundDispatcher dispatcher(router, [&] { return queue.Pop(); });

    constexpr int kItems = 200;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) queue.Push(DebugText(std::to_string(i)));
        done = true;
    });
    // The UI side: a pass whenever told; poll until the producer is done and the queue empty.
    while (!done || queue.Size() > 0) {
        if (!dispatcher.DispatchNext()) std::this_thread::yield();
    }
    producer.join();
    const auto lines = output.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) EXPECT_EQ(lines[i], std::to_string(i));
}

}  // namespace
}  // namespace corvane::test
