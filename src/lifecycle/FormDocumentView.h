#pragma once
// What the document's lifecycle asks of the form that shows it: push the form into the
// document before a save, and initialise the form again after a file has been opened.

#include "document/CvcconfigDoc.h"

namespace corvane {

class IFormDocumentView : public IDocumentView {
  public:
    // False when the store stopped at a control that does not hold a valid value: the
    // document then lacks what the form shows from that control on.
    virtual bool StoreFormInDocument() = 0;
    virtual void OnInitialUpdate() = 0;
};

}  // namespace corvane
