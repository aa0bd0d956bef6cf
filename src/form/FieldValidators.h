#pragma once
// What the form's fields accept, and why a key or a paste was not taken. A name keeps every
// character a setup file can hold and leaves out the others; a component cell takes a number
// of up to three digits, and refuses a key or a paste that would make anything else, whole
// (the field would otherwise cut a paste short without a word). Each says what it refused.

#include <QValidator>

namespace corvane {

// The characters of a zone name that a setup file cannot hold are removed as they are typed
// or pasted; refused() names them.
class CNameValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

    // "'X' cannot be stored ..." for the characters left out.
    static QString RefusedText(const QStringList& characters);

  signals:
    void refused(const QString& reason) const;
};

// Digits only, at most kDigits of them.
class CZoneIdValidator : public QValidator {
    Q_OBJECT

  public:
    static constexpr int kDigits = 3;
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

  signals:
    void refused(const QString& reason) const;
};

}  // namespace corvane
