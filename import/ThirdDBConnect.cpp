/*
 * Builds a connection dialog whose kind combo switches a stacked widget between four pages, with
 * PostgreSQL and MySQL sharing the server page. connectionText assembles a text from the visible
 * page's fields and runs it through SourceSpec::parse and toString, so a bad field surfaces as
 * DbError. setConnectionText does the reverse and is called last in the constructor to fill the
 * fields from the current text. The OK button and testConnection both depend on connectionText
 * throwing. The server password never enters the text and is handed out separately by password().
 */
#include "import/ThirdDBConnect.h"

#include "db/DbError.h"
#include "host/Dialogs.h"
#include "import/sources/ConnectionText.h"
#include "import/sources/FileSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace vv::import {

namespace {

// These values are indexes into kind_'s items in the order they were added, not into pages_, which
// has four pages; for example kMySql (2) shows page 1.
enum Page { kSqlite, kPostgres, kMySql, kOdbc, kFile };

}  // namespace

// The function-local static is built once, on first use; testConnection puts it in front of the
// DbError detail.
const QString& TThirdDBConnect::failureText() {
    static const QString text =
        QStringLiteral("无法连接第三方数据库，请查看连接设置或连接用户名、密码是否正确。");
    return text;
}

TThirdDBConnect::TThirdDBConnect(host::IDialogService& dialogs, const QString& current,
                                 QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("第三方数据库连接设置"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("cbKind"));
    kind_->addItems({QStringLiteral("SQLite 数据库文件"), QStringLiteral("PostgreSQL 数据库"),
                     QStringLiteral("MySQL/MariaDB 数据库"), QStringLiteral("ODBC 数据源"),
                     QStringLiteral("文件（CSV/文本、Excel、DBF）")});
    top->addRow(QStringLiteral("数据源类型："), kind_);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    // The edit is created inside and assigned through the reference, which sets sqlitePath_ or
    // filePath_. Both "..." buttons call browse, and browse picks its target edit from the current
    // kind rather than from which button was pressed.
    const auto fileRow = [this](QLineEdit*& edit, const QString& name) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        edit = new QLineEdit(row);
        edit->setObjectName(name);
        auto* button = new QPushButton(QStringLiteral("..."), row);
        button->setFixedWidth(32);
        connect(button, &QPushButton::clicked, this, &TThirdDBConnect::browse);
        h->addWidget(edit);
        h->addWidget(button);
        return row;
    };
    {
        auto* page = new QWidget(pages_);
        auto* f = new QFormLayout(page);
        f->addRow(QStringLiteral("数据库文件："),
                  fileRow(sqlitePath_, QStringLiteral("edSqlitePath")));
        pages_->addWidget(page);
    }
    {
        auto* page = new QWidget(pages_);
        auto* f = new QFormLayout(page);
        host_ = new QLineEdit(page);
        port_ = new QSpinBox(page);
        // The spin box starts at 5432; the kind lambda moves it to 3306 and back only while it
        // still holds the other kind's default.
        port_->setRange(1, 65535);
        port_->setValue(5432);
        database_ = new QLineEdit(page);
        user_ = new QLineEdit(page);
        // This field is left out of connectionText; only password() reads it, and only for the
        // server kinds.
        password_ = new QLineEdit(page);
        password_->setEchoMode(QLineEdit::Password);
        password_->setPlaceholderText(QStringLiteral("不保存；留空时使用环境变量或密码文件"));
        f->addRow(QStringLiteral("服务器："), host_);
        f->addRow(QStringLiteral("端口："), port_);
        f->addRow(QStringLiteral("数据库："), database_);
        f->addRow(QStringLiteral("用户名："), user_);
        f->addRow(QStringLiteral("密码："), password_);
        pages_->addWidget(page);
    }
    {
        auto* page = new QWidget(pages_);
        auto* f = new QFormLayout(page);
        odbc_ = new QLineEdit(page);
        odbc_->setObjectName(QStringLiteral("edOdbc"));
        odbc_->setPlaceholderText(
            QStringLiteral("DSN=名称 或 Driver={驱动};Server=...;Database=..."));
        f->addRow(QStringLiteral("ODBC 连接字符串："), odbc_);
        f->addRow(new QLabel(QStringLiteral("密码不保存在连接文本中，请在 ODBC 数据源配置中设置。"),
                             page));
        pages_->addWidget(page);
    }
    {
        auto* page = new QWidget(pages_);
        auto* f = new QFormLayout(page);
        f->addRow(QStringLiteral("文件："), fileRow(filePath_, QStringLiteral("edFilePath")));
        encoding_ = new QComboBox(page);
        // The item data ("utf-8" or "gbk") is the value written into the text, while the display
        // string is what the user sees.
        encoding_->addItem(QStringLiteral("UTF-8"), QStringLiteral("utf-8"));
        encoding_->addItem(QStringLiteral("GBK（简体中文）"), QStringLiteral("gbk"));
        delimiter_ = new QComboBox(page);
        // Editable so that a delimiter not in the list can be typed; connectionText uses the typed
        // text whenever it matches no item's display text.
        delimiter_->setEditable(true);
        delimiter_->addItem(QStringLiteral("逗号 ,"), QStringLiteral(","));
        delimiter_->addItem(QStringLiteral("分号 ;"), QStringLiteral(";"));
        delimiter_->addItem(QStringLiteral("竖线 |"), QStringLiteral("|"));
        delimiter_->addItem(QStringLiteral("制表符"), QStringLiteral("tab"));
        header_ = new QCheckBox(QStringLiteral("第一行是列名"), page);
        header_->setChecked(true);
        f->addRow(QStringLiteral("文字编码："), encoding_);
        f->addRow(QStringLiteral("分隔符："), delimiter_);
        f->addRow(QString(), header_);
        pages_->addWidget(page);
    }
    // PostgreSQL and MySQL share the server page.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A port the user changed stays as it is. Switching from PostgreSQL to MySQL with 5432
        // gives 3306, while 6000 is left alone.
        pages_->setCurrentIndex(i == kSqlite ? 0 : i == kOdbc ? 2 : i == kFile ? 3 : 1);
        if (i == kPostgres && port_->value() == 3306)
            port_->setValue(5432);
        if (i == kMySql && port_->value() == 5432)
            port_->setValue(3306);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto* test = buttons->addButton(QStringLiteral("测试连接(&T)"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("btnTest"));
    connect(test, &QPushButton::clicked, this, &TThirdDBConnect::testConnection);
    // The text is built only to validate it and is then discarded. On DbError a warning is shown
    // and the dialog stays open, so accept() runs only for a text that parses.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        try {
            connectionText();
            accept();
        } catch (const DbError& e) {
            dialogs_.message(e.message(), windowTitle(), host::IDialogService::Icon::Warning);
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // This must come after every widget exists, because it writes into all of the pages.
    setConnectionText(current);
}

void TThirdDBConnect::setConnectionText(const QString& text) {
    // An empty or blank text leaves the defaults: SQLite page, port 5432, UTF-8, comma, header
    // checked.
    if (text.trimmed().isEmpty())
        return;
    SourceSpec spec;
    try {
        spec = SourceSpec::parse(text);
    } catch (const DbError&) {
        // A text that cannot be parsed is ignored silently, and the fields keep their defaults.
        return;
    }
    switch (spec.kind) {
        case SourceSpec::Kind::Sqlite:
            kind_->setCurrentIndex(kSqlite);
            sqlitePath_->setText(spec.path);
            break;
        case SourceSpec::Kind::Postgres:
        case SourceSpec::Kind::MySql:
            // The kind is set before the port. The index change can fire the port-swapping lambda,
            // and writing spec.port afterwards keeps the stored port.
            kind_->setCurrentIndex(spec.kind == SourceSpec::Kind::Postgres ? kPostgres : kMySql);
            host_->setText(spec.host);
            port_->setValue(spec.port);
            database_->setText(spec.database);
            user_->setText(spec.user);
            break;
        case SourceSpec::Kind::Odbc:
            kind_->setCurrentIndex(kOdbc);
            // The ODBC string is shown with withoutPassword applied, so any password in it is not
            // displayed.
            odbc_->setText(withoutPassword(spec.odbc));
            break;
        case SourceSpec::Kind::File: {
            kind_->setCurrentIndex(kFile);
            filePath_->setText(spec.path);
            const QString enc = spec.options.value(QStringLiteral("encoding"));
            // Any encoding starting with "gb" selects the GBK item; anything else, including a
            // missing option, selects UTF-8.
            encoding_->setCurrentIndex(enc.startsWith(QLatin1String("gb")) ? 1 : 0);
            // With no delimiter option, "," is used. A stored value such as "tab" is found by item
            // data and selects its item, while an unknown value such as "#" becomes the edit text.
            const QString d = spec.options.value(QStringLiteral("delimiter"), QStringLiteral(","));
            const int i = delimiter_->findData(d);
            if (i >= 0)
                delimiter_->setCurrentIndex(i);
            else
                delimiter_->setEditText(d);
            // The header box is unchecked only when the option is exactly "no"; a missing option
            // leaves it checked.
            header_->setChecked(spec.options.value(QStringLiteral("header")) !=
                                QLatin1String("no"));
            break;
        }
    }
}

// DbError from the final parse is not caught here but propagates to the OK handler and to
// testConnection.
QString TThirdDBConnect::connectionText() const {
    QString text;
    switch (kind_->currentIndex()) {
        case kSqlite:
            text = QStringLiteral("sqlite:") + sqlitePath_->text().trimmed();
            break;
        case kPostgres:
        case kMySql: {
            QString s = kind_->currentIndex() == kPostgres ? QStringLiteral("postgresql://")
                                                           : QStringLiteral("mysql://");
            if (!user_->text().trimmed().isEmpty())
                s += QString::fromUtf8(QUrl::toPercentEncoding(user_->text().trimmed())) +
                     QLatin1Char('@');
            text = s + host_->text().trimmed() + QLatin1Char(':') +
                   QString::number(port_->value()) + QLatin1Char('/') + database_->text().trimmed();
            break;
        }
        case kOdbc:
            text = QStringLiteral("odbc:") + odbc_->text().trimmed();
            break;
        // Only kFile reaches this branch, since the other four indexes have their own cases.
        default: {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("encoding"), encoding_->currentData().toString());
            // The delimiter text is matched against the display texts. Choosing "制表符" writes its
            // data "tab", while a typed ";" matches no display text and is written as it is.
            const int i = delimiter_->findText(delimiter_->currentText());
            query.addQueryItem(QStringLiteral("delimiter"), i >= 0
                                                                ? delimiter_->itemData(i).toString()
                                                                : delimiter_->currentText());
            // The header option is written only when the box is unchecked, which matches
            // setConnectionText treating a missing option as "header present".
            if (!header_->isChecked())
                query.addQueryItem(QStringLiteral("header"), QStringLiteral("no"));
            text = QStringLiteral("file:") + filePath_->text().trimmed() + QLatin1Char('?') +
                   query.toString(QUrl::FullyEncoded);
            break;
        }
    }
    // Checked, and shown in the form it is stored (an ODBC password never stays).
    return SourceSpec::parse(text).toString();
}

QString TThirdDBConnect::password() const {
    // The password is given only for PostgreSQL and MySQL. Text left in the password field after
    // switching to SQLite, ODBC or file yields an empty string.
    const int k = kind_->currentIndex();
    return k == kPostgres || k == kMySql ? password_->text() : QString();
}

void TThirdDBConnect::browse() {
    // Any kind other than SQLite gets the data-file filter; only the SQLite and file pages have a
    // browse button.
    const bool sqlite = kind_->currentIndex() == kSqlite;
    const auto file = dialogs_.openFile(
        QStringLiteral("选择数据文件"),
        sqlite ? QStringLiteral("SQLite 数据库 (*.db *.sqlite *.sqlite3);;所有文件 (*)")
               : QStringLiteral("数据文件 (*.csv *.txt *.xlsx *.xls *.dbf);;所有文件 (*)"),
        sqlite ? QStringLiteral("db") : QStringLiteral("csv"));
    // A cancelled file dialog returns nothing and leaves the edit unchanged.
    if (file)
        (sqlite ? sqlitePath_ : filePath_)->setText(*file);
}

void TThirdDBConnect::testConnection() {
    try {
        // The text is built and parsed again here to get a SourceSpec, so field errors land in the
        // same catch as connection errors.
        const SourceSpec spec = SourceSpec::parse(connectionText());
        auto source = openSource(spec, password());
        // Success is reported only after the source has also listed its tables, not just after it
        // opened.
        source->tables();
        dialogs_.message(QStringLiteral("连接成功。"), windowTitle());
    } catch (const DbError& e) {
        // The fixed failure text is followed by the DbError detail on a second line.
        dialogs_.message(failureText() + QLatin1Char('\n') + e.message(), windowTitle(),
                         host::IDialogService::Icon::Warning);
    }
}

}  // namespace vv::import
