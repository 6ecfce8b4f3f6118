/*
 * Collects the lines of a history memo, puts values into their placeholders as
 * ReferenceNames::text with the caller's null text, then joins the lines and shows them in a
 * plain-text editor.
 */
#include "common/HistoryMemo.h"

#include "common/ReferenceNames.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace vv::common {

const QString HistoryMemo::kEmptyText = QStringLiteral("(空)");
const QString HistoryMemo::kNoneText = QStringLiteral("无");
const QString HistoryMemo::kSeparator = QStringLiteral("  ----------------  ");

void HistoryMemo::add(const QString& line) {
    lines_ << line;
}

void HistoryMemo::add(const QString& fmt, const QVariant& value, const QString& nullText) {
    lines_ << format(fmt, {value}, nullText);
}

void HistoryMemo::add(const QString& fmt, const QVariantList& values, const QString& nullText) {
    lines_ << format(fmt, values, nullText);
}

// Walks the format once. %s, %S and %d each take the next value, and a value past the end of the
// list counts as null. %% prints one percent sign, and any other % is copied as it is. So "共%d条%s"
// with one value fills the second placeholder with the text of a null QVariant under nullText.
QString HistoryMemo::format(const QString& fmt, const QVariantList& values,
                            const QString& nullText) {
    QString out;
    out.reserve(fmt.size() + 16);
    int next = 0;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // A % at the very end has no spec after it and is copied as it is.
        if (c == QLatin1Char('%') && i + 1 < fmt.size()) {
            const QChar spec = fmt.at(i + 1);
            if (spec == QLatin1Char('s') || spec == QLatin1Char('S') || spec == QLatin1Char('d')) {
                const QVariant v = next < values.size() ? values.at(next) : QVariant();
                ++next;
                out += ReferenceNames::text(v, nullText);
                ++i;
                continue;
            }
            if (spec == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString HistoryMemo::text() const {
    QString all = lines_.join(QLatin1Char('\n'));
    // A "\r\n" inside a line becomes "\n", so the editor gets a single line break there.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return all;
}

void HistoryMemo::showIn(QPlainTextEdit* editor) const {
    if (!editor)
        return;
    editor->setPlainText(text());
    editor->moveCursor(QTextCursor::Start);
}

}  // namespace vv::common
