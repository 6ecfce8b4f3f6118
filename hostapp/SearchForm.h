/*
 * Declares the host's search form as a final host::TSearchFrm; all its state lives in the private
 * Impl reached through d.
 */
#pragma once

#include "host/SearchForm.h"

#include <memory>

namespace vv::hostapp {

// The host's condition editor (see host::TSearchFrm).
class SearchForm final : public host::TSearchFrm {
public:
    using Connection = vv::Connection;
    using Dataset = vv::Dataset;
    using IDialogService = host::IDialogService;
    using SpellConditionHook = host::SpellConditionHook;

    explicit SearchForm(QWidget* parent = nullptr);
    ~SearchForm() override;

    void SetCaptionCatalog(QObject* catalog) override;
    void AddOperator(const QString& name, const QString& caption,
                     const QStringList& fields) override;
    void SetOnSpellCondition(SpellConditionHook hook) override;
    void SetDialogService(IDialogService* dialogs) override;
    // The connection is kept by address and must outlive the form.
    void SetQueryConditionAndDBConn(const QStringList& conditionList, Connection& conn) override;
    // After this call the form is a child widget of page, and closing commands no longer end it.
    void EmbedInto(QWidget* page) override;
    QAction* CommandAction(Command command) const override;
    void HideCommand(Command command) override;
    void SetCommandHandler(Command command, std::function<void()> handler) override;
    void SetOkShowsResults(bool show) override;
    QString GetSQLResult() const override;
    QString GetSQLResultBound(QVariantMap& params) const override;
    QString GetConditionDes() const override;
    QByteArray GetConditionDesStream() const override;
    // The conditions and the chosen output columns, for LoadCondition (versioned JSON text,
    // safe to keep in XML and text files).
    QByteArray GetConditionValStream() const override;
    // Returns false when the stream is not accepted; the form's widgets are then left unchanged.
    bool LoadCondition(const QByteArray& stream) override;
    QString ValidationError() const override;
    bool PreparePreview() override;
    // Null until a preview has succeeded.
    Dataset* ResultDataset() const override;
    QString DisplayText(int row, const QString& field) const override;
    QString FieldCaption(const QString& field) const override;
    int ConditionCount() const override;
    void ClearConditions() override;
    // Returns an empty string on success, otherwise the reason the condition was refused.
    QString AddCondition(const QString& join, const QString& field, const QString& op,
                         const QString& value, int open = 0, int close = 0) override;
    QStringList OfferedFields() const override;

protected:
    // Ends the dialog only when the form is not embedded, so Esc, accept and reject do nothing on
    // a page.
    void done(int result) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vv::hostapp
