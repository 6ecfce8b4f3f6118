#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace vv::host {
class IDialogService;
}

namespace vv::common {

class IWindowContext;

// The report variables of the printed notices. Names are compared upper-cased. Three are
// known to every notice:
//   GETCURRENTDATE  the server's date as "2024年3月5日";
//   COMPANYNAME     the name of the one unit at the host's top valid level ("" when there
//                   is none or more than one);
//   MAKEPERSON      the operator's name.
// A window adds its own with Set ("LEAVEMEMO").
class TNoticeVariables {
public:
    TNoticeVariables(IWindowContext& context, int operatorId);

    void Set(const QString& name, const QString& value);
    // The variable's value; "" for an unknown name. The three known ones are read once.
    QString Value(const QString& name);
    // The text with every "[NAME]" replaced by the variable's value.
    QString Expand(const QString& text);
    IWindowContext& Context() const { return context_; }

private:
    IWindowContext& context_;
    int operatorId_;
    QHash<QString, QString> values_;
};

// A printed notice: the company name and the notice title, the issuing department and the
// date, a table and a footer line; printed `copies` times one below the other on the page
// (the notices are cut apart). Texts may hold "[VARIABLE]" placeholders.
struct NoticeTemplate {
    QString title;                                      // "新入人员通知单"
    QString heading = QStringLiteral("[COMPANYNAME]");  // above the title
    QString department = QStringLiteral("人力资源部");  // left above the table
    QString date = QStringLiteral("[GETCURRENTDATE]");  // right above the table
    QList<QStringList> details;                         // lines above the table, spread
    QStringList columns;                                // table captions
    QList<double> columnWeights;                        // relative widths; empty: equal
    QList<QStringList> rows;                            // table cells
    QStringList footer;                                 // spread over the last line
    QString note;                                       // printed under the footer
    int copies = 2;
    // The height of one copy in text lines: sizes follow it, so a notice with a long table
    // asks for more lines.
    double linesPerCopy = 30;
};

// Draws a notice and prints it: to the preview (the host's print preview dialog) or to a
// PDF file.
class TNoticePrint {
public:
    TNoticePrint(NoticeTemplate notice, TNoticeVariables& variables);

    // The texts as printed (placeholders filled), for the preview and for checks.
    QStringList PrintedTexts();
    // Draws all copies into the page rectangle (device pixels of the painter).
    void Render(QPainter& painter, const QRectF& page);
    void Print(QPagedPaintDevice& device);
    // Writes the notice as an A4 PDF file; false when the file cannot be written.
    bool PrintToPdf(const QString& fileName);
    // The print preview, modal over parent.
    void Preview(host::IDialogService& dialogs, QWidget* parent);

private:
    void renderCopy(QPainter& painter, const QRectF& area);
    NoticeTemplate resolved();

    NoticeTemplate notice_;
    TNoticeVariables& variables_;
};

}  // namespace vv::common
