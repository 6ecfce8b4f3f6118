/*
 * Expands bracketed variables in a notice template and paints the result as one or more copies
 * stacked on a page. TNoticeVariables resolves names without regard to case: first from values the
 * caller set, then from the built-ins GETCURRENTDATE, COMPANYNAME and MAKEPERSON, which are looked
 * up on first use and kept. TNoticePrint expands every text of the template through these
 * variables on each resolved() call. It lays out the heading, title, department and date, detail
 * lines, a weighted table, the footer and the note, with sizes scaled to the height of each copy.
 * Print, PrintToPdf and Preview all end in Render on the chosen device's painter.
 */
#include "common/NoticePrint.h"

#include "common/ReferenceNames.h"
#include "common/WindowContext.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlQuery>

namespace vv::common {

// --- Variables -----------------------------------------------------------------------------

TNoticeVariables::TNoticeVariables(IWindowContext& context, int operatorId)
    : context_(context), operatorId_(operatorId) {}

void TNoticeVariables::Set(const QString& name, const QString& value) {
    // Names are trimmed and upper-cased, so " name " and "NAME" set the same variable; a value set
    // here also takes the place of a built-in of that name.
    values_.insert(name.trimmed().toUpper(), value);
}

// A built-in is computed only on its first request and then stored; an unknown name returns empty
// without being stored, so a later Set can still supply it.
QString TNoticeVariables::Value(const QString& name) {
    const QString key = name.trimmed().toUpper();
    if (auto it = values_.constFind(key); it != values_.cend())
        return it.value();
    QString v;
    if (key == QLatin1String("GETCURRENTDATE")) {
        v = chineseDate(vv::GetSysDatetime(context_.ADOConn()).date());
    } else if (key == QLatin1String("COMPANYNAME")) {
        // Reads the units at the top valid level, stopping after two names. The name is used only
        // when exactly one unit is there; with none or with two, the company name stays empty and
        // is stored as empty.
        const int level = context_.Units().GetTopAvalidLevel();
        QSqlQuery q = context_.ADOConn().select(
            QStringLiteral("Select UnitName From jc_unit Where instlevel=?"), {level});
        QStringList names;
        while (q.next() && names.size() < 2)
            names << q.value(0).toString();
        if (names.size() == 1)
            v = names.first();
    } else if (key == QLatin1String("MAKEPERSON")) {
        v = context_.AppManager().GetMainApp().services().GetOperatorEmpName(context_.ADOConn(),
                                                                             operatorId_);
    } else {
        return {};
    }
    values_.insert(key, v);
    return v;
}

QString TNoticeVariables::Expand(const QString& text) {
    // Only [NAME] tokens count, a letter or underscore followed by letters, digits or underscores;
    // other brackets are copied as they are. In "日期：[GetCurrentDate]", "日期：" is kept and
    // Value("GetCurrentDate") is appended.
    static const QRegularExpression placeholder(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one, then the variable's value; an
        // unknown variable becomes empty text.
        out += text.mid(last, m.capturedStart() - last);
        out += Value(m.captured(1));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// --- Notice --------------------------------------------------------------------------------

TNoticePrint::TNoticePrint(NoticeTemplate notice, TNoticeVariables& variables)
    : notice_(std::move(notice)), variables_(variables) {}

// Works on a copy, so notice_ keeps its placeholders and can be resolved again; built-in values
// are looked up only once, through the variables' store.
NoticeTemplate TNoticePrint::resolved() {
    NoticeTemplate n = notice_;
    n.title = variables_.Expand(n.title);
    n.heading = variables_.Expand(n.heading);
    n.department = variables_.Expand(n.department);
    n.date = variables_.Expand(n.date);
    for (QStringList& line : n.details) {
        for (QString& d : line)
            d = variables_.Expand(d);
    }
    for (QString& c : n.columns)
        c = variables_.Expand(c);
    for (QStringList& row : n.rows) {
        for (QString& cell : row)
            cell = variables_.Expand(cell);
    }
    for (QString& f : n.footer)
        f = variables_.Expand(f);
    n.note = variables_.Expand(n.note);
    return n;
}

// Heading, title, department and date come first, then the detail cells, captions, table cells and
// footer; the note is added only when it is not empty.
QStringList TNoticePrint::PrintedTexts() {
    const NoticeTemplate n = resolved();
    QStringList out{n.heading, n.title, n.department, n.date};
    for (const QStringList& line : n.details)
        out += line;
    out += n.columns;
    for (const QStringList& row : n.rows)
        out += row;
    out += n.footer;
    if (!n.note.isEmpty())
        out << n.note;
    return out;
}

void TNoticePrint::Render(QPainter& painter, const QRectF& page) {
    // A copies count below 1 still draws one copy. Each copy takes an equal band of the page: with
    // 2 copies on a page 3000 high, each band is 1500, inset by 4% (60) at top and bottom.
    const int copies = qMax(1, notice_.copies);
    const double h = page.height() / copies;
    for (int i = 0; i < copies; ++i) {
        const QRectF area(page.left(), page.top() + i * h, page.width(), h);
        renderCopy(painter, area.adjusted(0, h * 0.04, 0, -h * 0.04));
        if (i + 1 < copies) {
            // The cutting line between two copies.
            painter.save();
            QPen pen(Qt::gray);
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(page.left(), area.bottom()),
                             QPointF(page.right(), area.bottom()));
            painter.restore();
        }
    }
}

void TNoticePrint::renderCopy(QPainter& painter, const QRectF& area) {
    const NoticeTemplate n = resolved();
    QFont base = variables_.Context().WindowFont();
    // Sizes follow the area, so the notice looks the same on any device resolution.
    const double unit = area.height() / qMax(1.0, n.linesPerCopy);
    auto font = [&](double lines, bool bold) {
        QFont f = base;
        f.setPixelSize(qMax(1, int(unit * lines)));
        f.setBold(bold);
        return f;
    };
    painter.save();
    painter.setPen(Qt::black);
    double y = area.top();

    painter.setFont(font(1.6, true));
    // The heading and title bands are taller than their fonts (2.4 and 2.8 units) to leave space
    // around them; y moves down by each band so later parts stack below.
    QRectF r(area.left(), y, area.width(), unit * 2.4);
    painter.drawText(r, Qt::AlignCenter, n.heading);
    y += r.height();
    painter.setFont(font(1.9, true));
    r = QRectF(area.left(), y, area.width(), unit * 2.8);
    painter.drawText(r, Qt::AlignCenter, n.title);
    y += r.height() + unit * 0.6;

    painter.setFont(font(1.0, false));
    r = QRectF(area.left(), y, area.width(), unit * 1.6);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, n.department);
    // Department and date share one band, the first aligned left and the second right.
    painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter, n.date);
    y += r.height() + unit * 0.3;

    // Each detail line splits the width evenly among its cells; an empty line is skipped and takes
    // no height.
    for (const QStringList& line : n.details) {
        if (line.isEmpty())
            continue;
        const double w = area.width() / line.size();
        for (int i = 0; i < line.size(); ++i)
            painter.drawText(QRectF(area.left() + i * w, y, w, unit * 1.6),
                             Qt::AlignLeft | Qt::AlignVCenter, line[i]);
        y += unit * 1.8;
    }

    // The table: captions, then the rows; at least one row of cells is drawn.
    const int cols = static_cast<int>(n.columns.size());
    if (cols > 0) {
        // Missing weights count as 1.0 and extra weights are ignored; xs holds cols + 1 edges.
        // Weights {2, 1, 1} on a width of 800 give edges 0, 400, 600 and 800 from the left.
        QList<double> weights = n.columnWeights;
        while (weights.size() < cols)
            weights << 1.0;
        double total = 0;
        for (int c = 0; c < cols; ++c)
            total += weights[c];
        QList<double> xs{area.left()};
        for (int c = 0; c < cols; ++c)
            xs << xs.last() + area.width() * weights[c] / total;
        const double rowH = unit * 2.2;
        auto drawRow = [&](const QStringList& cells, bool bold) {
            for (int c = 0; c < cols; ++c) {
                const QRectF cell(xs[c], y, xs[c + 1] - xs[c], rowH);
                painter.setFont(font(1.0, bold));
                painter.drawRect(cell);
                const QRectF inner = cell.adjusted(unit * 0.2, 0, -unit * 0.2, 0);
                const QString text = c < cells.size() ? cells[c] : QString();
                // A long value shrinks to fit its cell on one line, down to two thirds of the
                // size; beyond that it wraps.
                QFont f = painter.font();
                // Shrinks one pixel at a time while the text is wider than the cell and the size
                // is above 0.66 unit; the font is set again for each cell, so the next cell starts
                // at full size.
                while (f.pixelSize() > unit * 0.66 &&
                       QFontMetricsF(f, painter.device()).horizontalAdvance(text) > inner.width())
                    f.setPixelSize(f.pixelSize() - 1);
                painter.setFont(f);
                painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
            }
            y += rowH;
        };
        drawRow(n.columns, true);
        // With no rows, one empty row of bordered cells is still drawn under the captions.
        const QList<QStringList> rows = n.rows.isEmpty() ? QList<QStringList>{{}} : n.rows;
        for (const QStringList& row : rows)
            drawRow(row, false);
    }
    y += unit * 1.2;

    painter.setFont(font(1.0, false));
    if (!n.footer.isEmpty()) {
        // The footer parts share the width evenly on a single line.
        const double w = area.width() / n.footer.size();
        for (int i = 0; i < n.footer.size(); ++i)
            painter.drawText(QRectF(area.left() + i * w, y, w, unit * 1.6),
                             Qt::AlignLeft | Qt::AlignVCenter, n.footer[i]);
        y += unit * 1.8;
    }
    // The note gets whatever is left of the copy below y and wraps inside that space.
    if (!n.note.isEmpty())
        painter.drawText(QRectF(area.left(), y, area.width(), area.bottom() - y),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, n.note);
    painter.restore();
}

void TNoticePrint::Print(QPagedPaintDevice& device) {
    QPainter painter(&device);
    // The page is the device's full paintable size in device units, so the layout scales with its
    // resolution.
    const QRectF page(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height()));
    Render(painter, page);
}

// Returns false when the writer's page layout is invalid, the painter cannot begin, or end()
// reports a failure; the page is A4 with 15/12 mm margins at 300 dpi.
bool TNoticePrint::PrintToPdf(const QString& fileName) {
    QPdfWriter writer(fileName);
    if (!writer.pageLayout().isValid())
        return false;
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(notice_.title);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    Render(painter, QRectF(0, 0, writer.width(), writer.height()));
    return painter.end();
}

// paintRequested calls Print on every repaint of the preview, so the variables are resolved again
// each time; the lambda's capture of this holds because the dialog is local to this call.
void TNoticePrint::Preview(host::IDialogService& dialogs, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    printer.setDocName(notice_.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(notice_.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { Print(*p); });
    dialogs.runModal(dialog);
}

}  // namespace vv::common
