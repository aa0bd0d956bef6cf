#pragma once
// The message box service: how code below the widget line asks the user something.
// Semantics follow the classic modal box: a text, a type made of one button set and one icon,
// and the button the user chose. The desktop program shows a QMessageBox captioned with the
// application title; the command-line tool writes to the terminal; tests record and answer.

#include <string>

namespace corvane {

// Button sets.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
// Send and Cancel, Cancel the default: IDOK for Send, IDCANCEL otherwise.
inline constexpr unsigned MB_SENDCANCEL = 0x08;
// Icons.
inline constexpr unsigned MB_ICONHAND = 0x10;  // error (stop) icon
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_TYPEMASK = 0x0F;
inline constexpr unsigned MB_ICONMASK = 0xF0;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class IMessageBoxService {
  public:
    virtual ~IMessageBoxService() = default;
    // Shows text with the given MB_* type and returns the IDxxx of the button chosen.
    // May be called from any thread; an implementation that must show it on another thread
    // does so and returns IDOK/IDNO when the box can no longer be shown (shutdown).
    virtual int MessageBox(const std::string& text, unsigned type) = 0;
    // The same with a caption of its own instead of the application title (a box owned by a
    // window that names it, such as "Warning"). Services without captions show the text alone.
    virtual int MessageBoxTitled(const std::string& text, unsigned type, const std::string& title) {
        (void)title;
        return MessageBox(text, type);
    }
};

}  // namespace corvane
