/*
 * Checks what is typed or pasted into two kinds of field and emits refused with a reason to show.
 * The name validator repairs the input and accepts it; the zone id validator rejects the whole
 * change, so the field keeps its former text. Both signals are const because validate, which emits
 * them, is const.
 */
#include "form/FieldValidators.h"

#include <QStringList>

#include "document/Latin1.h"

namespace corvane {

QValidator::State CNameValidator::validate(QString& input, int& pos) const {
    QStringList refusedCharacters;
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size();) {
        // A character beyond the first plane takes two units; it goes or stays whole.
        const qsizetype units = input.at(i).isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
        const QString character = input.mid(i, units);
        const char32_t code = character.toUcs4().value(0);
        if (CanStoreInName(code)) {
            kept += character;
            // Counts the kept units that stood before the cursor, so it stays beside the same
            // character. If the middle character of a three-unit text is refused with the cursor
            // at 3, the cursor goes to 2.
            if (i < pos) keptBeforeCursor += static_cast<int>(units);
        } else if (!refusedCharacters.contains(character)) {
            refusedCharacters << character;
        }
        i += units;
    }
    // With nothing refused, input and pos stay untouched and no signal goes out.
    if (refusedCharacters.isEmpty()) return Acceptable;
    input = kept;
    pos = keptBeforeCursor;
    emit refused(RefusedText(refusedCharacters));
    return Acceptable;
}

// Needs at least one character, as validate ensures: back() has nothing to return on an empty
// list. Three entries read as "A, B and C".
QString CNameValidator::RefusedText(const QStringList& characters) {
    QStringList quoted;
    // The code too: a font may have no picture of the character, and some have none at all.
    for (const QString& character : characters) {
        // Padded to four digits at least: 0x100 gives U+0100, while 0x1F600 keeps its five.
        const QString code =
            QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, '0');
        quoted << QStringLiteral("\"%1\" (U+%2)").arg(character, code);
    }
    const QString list = quoted.size() == 1
                             ? quoted.front()
                             : quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) +
                                   tr(" and ") + quoted.back();
    return (quoted.size() == 1 ? tr("%1 cannot be stored in a setup file, which holds Latin-1 "
                                    "characters only (such as \u00e9 or \u00fc); it was left out.")
                               : tr("%1 cannot be stored in a setup file, which holds Latin-1 "
                                    "characters only (such as \u00e9 or \u00fc); they were left "
                                    "out."))
        .arg(list);
}

QValidator::State CZoneIdValidator::validate(QString& input, int& pos) const {
    (void)pos;
    // An empty text passes both tests, so the field can be cleared.
    for (const QChar ch : input) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            emit refused(tr("Not entered: a zone id holds digits only."));
            return Invalid;
        }
    }
    if (input.size() > kDigits) {
        emit refused(
            tr("Not entered: a zone id is a number of up to %1 digits (0 to 255).").arg(kDigits));
        return Invalid;
    }
    return Acceptable;
}

}  // namespace corvane
