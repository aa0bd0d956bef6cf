#pragma once
// What the document's lifecycle asks of the form that shows it: push the form into the
// document before a save, and initialise the form again after a file has been opened.

#include "document/CvcconfigDoc.h"

namespace corvane {

class IFormDocumentView : public IDocumentView {
  public:
    virtual void StoreFormInDocument() = 0;
    virtual void OnInitialUpdate() = 0;
};

}  // namespace corvane
