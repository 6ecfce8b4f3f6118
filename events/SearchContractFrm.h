#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vv {
class Dataset;
}

namespace vv::common {
class IWindowContext;
}

namespace vv::events {

// 查看合同及附件信息: a person's labour contracts with their clauses and the attachment
// agreements, as one read-only text. The caller sets the person (OpenFor), which opens the
// contracts, the attachments and the person, builds the text and shows the dialog modally.
class TSearchContractFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchContractFrm(common::IWindowContext& context, QWidget* parent = nullptr);
    ~TSearchContractFrm() override;

    // Parameterises and opens the three queries for the person, then ReFreshMemo.
    void OpenFor(int empId);
    // Rebuilds the text; only when the contracts are open and the person has an EMPID.
    void ReFreshMemo();
    QString MemoText() const;

    Dataset& aqPerson() const { return *person_; }
    QPlainTextEdit* meContract = nullptr;

private:
    common::IWindowContext& context_;
    Dataset* contracts_;
    Dataset* affixes_;
    Dataset* person_;
};

}  // namespace vv::events
