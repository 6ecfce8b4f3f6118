#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QPlainTextEdit;

namespace vv::common {

// The read-only history text of a management window, built line by line the way a memo's
// lines are added: each add() is one line; a "\r\n" inside a line leaves an empty line after
// it. Values go into "%s", "%S" or "%d" placeholders, in order; a null or blank value prints the
// window's empty text ("(空)", "无") where the window asks for it.
//
//   HistoryMemo memo;
//   memo.add(QStringLiteral("人员状态履历共（有%d条）"), count);
//   memo.add(QStringLiteral("机构:%s "), unitName);                    // empty stays empty
//   memo.add(QStringLiteral("批准机构：%s；"), unitName, kEmptyText);   // empty prints (空)
//   memo.separator();
//   memo.showIn(editor);
class HistoryMemo {
public:
    static const QString kEmptyText;  // "(空)"
    static const QString kNoneText;   // "无"
    static const QString kSeparator;  // "  ----------------  "

    void clear() { lines_.clear(); }
    void add(const QString& line);
    // The line with its first "%s" (or "%S") replaced by the value's text, or by nullText
    // when the value is null or blank.
    void add(const QString& format, const QVariant& value, const QString& nullText = {});
    // The same with several placeholders, filled in order.
    void add(const QString& format, const QVariantList& values, const QString& nullText = {});
    void separator(const QString& text = kSeparator) { add(text); }

    const QStringList& lines() const { return lines_; }
    // The lines joined as the memo shows them ("\n" between lines).
    QString text() const;
    // Replaces the editor's text and goes back to its top.
    void showIn(QPlainTextEdit* editor) const;

    // Fills "%s"/"%S" placeholders in order; "%d" takes a number given as a value as well.
    static QString format(const QString& format, const QVariantList& values,
                          const QString& nullText = {});

private:
    QStringList lines_;
};

}  // namespace vv::common
