#pragma once
// The boxes of a corvane run go to the activity log too, each with its kind, as the terminal
// shows it ("error: TEXT"); a question is logged with the answer it got.

#include "ui/MessageBox.h"

namespace corvane::cli {

class CLoggedMessageBox : public IMessageBoxService {
  public:
    explicit CLoggedMessageBox(IMessageBoxService& inner) : m_inner(inner) {}

    int MessageBox(const std::string& text, unsigned type) override;

  private:
    IMessageBoxService& m_inner;
};

}  // namespace corvane::cli
