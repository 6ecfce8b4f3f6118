#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QCheckBox;
class QSpinBox;
class QStackedWidget;

namespace vv::host {
class IDialogService;
}

namespace vv::import {

// The connection dialog of the imports: the kind of source, its file or server fields and a
// test button. The result is a connection text (never with a password) and, for servers, a
// password typed for this connection only.
class TThirdDBConnect : public QDialog {
    Q_OBJECT
public:
    TThirdDBConnect(host::IDialogService& dialogs, const QString& current,
                    QWidget* parent = nullptr);

    // The text the fields describe; DbError when a field is missing or wrong.
    QString connectionText() const;
    QString password() const;
    // Fills the fields from a connection text (unreadable texts leave them empty).
    void setConnectionText(const QString& text);

    static const QString& failureText();

private:
    void testConnection();
    void browse();

    host::IDialogService& dialogs_;
    QComboBox* kind_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* sqlitePath_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* odbc_ = nullptr;
    QLineEdit* filePath_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QCheckBox* header_ = nullptr;
};

}  // namespace vv::import
