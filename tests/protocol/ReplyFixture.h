#pragma once
// Services and a reply router wired to recorders, a document with a counting view, and a way to
// deliver a payload as the link would queue it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "link/InboundItem.h"
#include "protocol/ReplyRouter.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingOutputList.h"

namespace corvane::test {

using Bytes = std::vector<std::uint8_t>;

class CountingView : public IDocumentView {
  public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

class ReplyFixture : public ::testing::Test {
  protected:
    ReplyFixture() : app(boxes, &output) {
        doc.AddView(&view);
        app.SetCurrentDoc(&doc);
    }
    ~ReplyFixture() override { doc.RemoveView(&view); }

    void Deliver(const Bytes& payload) {
        InboundItem item = MakeInboundItem(payload.data(), payload.size());
        EXPECT_EQ(router.ProcessIncomming(item), 0);
    }

    std::vector<std::string> Lines() const { return output.Lines(); }

    RecordingMessageBox boxes;
    RecordingOutputList output;
    CCvcconfigDoc doc;
    CountingView view;
    CAppContext app;
    CReplyRouter router{app};
};

}  // namespace corvane::test
