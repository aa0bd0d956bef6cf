// Any payload of 3..185 bytes (all the link ever queues) through ProcessIncomming, with
// recorders for boxes, lines and sends and a document attached. The item is allocated at
// exactly its length, so a handler that reads past the payload is caught by ASan.
//
// Input: byte 0 answers the boxes (bit i: Yes/No for the i-th question), byte 1 picks the
// document's class and splitter count, the rest is the payload.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "link/FrameCodec.h"
#include "link/InboundItem.h"
#include "log/LogFile.h"
#include "protocol/ReplyRouter.h"
#include "support/RecordingLinkSender.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingOutputList.h"
#include "ui/MessageBox.h"

using namespace corvane;

namespace {

class CountingView : public IDocumentView {
  public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t answers = data[0];
    const std::uint8_t docChoice = data[1];
    const std::uint8_t* payload = data + 2;
    const std::size_t length = size - 2;
    if (length < CFrameCodec::kMinPayload || length > CFrameCodec::kMaxPayload) return 0;

    test::RecordingMessageBox boxes;
    for (int i = 0; i < 8; ++i) boxes.QueueAnswer((answers >> i) & 1 ? IDYES : IDNO);
    test::RecordingOutputList output;
    test::RecordingLinkSender link(&boxes);
    CCvcconfigDoc doc;
    doc.SetAudioClass(docChoice & 1);
    doc.SetSplitterCount(1 + (docChoice >> 1) % 17);
    doc.SetModifiedFlag(false);
    CountingView view;
    doc.AddView(&view);
    CAppContext app(boxes, &output, &link);
    app.SetCurrentDoc(&doc);

    const InboundItem item = MakeInboundItem(payload, length);
    CReplyRouter router(app);
    FUZZ_CHECK(router.ProcessIncomming(item) == 0);

    for (const std::string& text : boxes.Texts()) FUZZ_CHECK(!text.empty());
    // A reply never changes the document behind the user's back without refreshing the form.
    if (doc.IsModified()) FUZZ_CHECK(view.updates > 0);
    doc.RemoveView(&view);

    // Handlers log; write the lines out now and then so memory stays flat over a long run.
    static unsigned runs = 0;
    if (++runs % 1024 == 0) g_LogFile.FlushPending();
    return 0;
}
