#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class IDialogService;
class TAppManager;
}  // namespace vv::host

namespace vv::common {

// Texts of the person-row checks.
inline const QString kNoNameText = QStringLiteral("请输入人员姓名。");
inline const QString kNoBirthdayText = QStringLiteral("请输入出生日期。");
inline const QString kBadIdentityText = QStringLiteral("身份证号码错误。");
inline const QString kIdentityMismatchText = QStringLiteral("身份证号码同生日不匹配。");
inline const QString kIdentityCardName = QStringLiteral("身份证");
inline const QString kDeletePersonTitle = QStringLiteral("删除提示");
inline const QString kDeletePersonText =
    QStringLiteral("确实要删除此人的信息吗？删除后将不能被恢复，并有可能造成数据不完整。");

// How CheckEmployeeNullField fills a row. The defaults are those of the employee record;
// the imports choose their own state, the person window treats "未知" as no gender.
struct FillOptions {
    int defaultState = 0;
    // "未知" counts as an empty gender when the gender is derived from the number.
    bool unknownGenderIsEmpty = false;
    // The gender of a row that still has none.
    QString unsetGender = QStringLiteral("未指定");
};

// What an identity-card number put into a row, so that the next change of the number may
// replace it: a number being typed passes through shorter numbers first.
struct IdentityFill {
    QVariant gender;
    QDate birthday;
};

// The birthday the rules store for "no date": day serial 0, 30 December 1899. It is a value,
// not an empty field, so the identity number no longer fills it once it is set.
QDateTime zeroDate();

// Checks an identity-card number against a birthday. Only the type "身份证" is checked:
// "身份证号码错误。" for a length other than 15 or 18, "身份证号码同生日不匹配。" when the
// date characters differ from the birthday, else empty. A compared part that is not digits
// raises DatasetError (a conversion error, which cancels the save it happens in).
QString VarifyIdentify(const QString& typeName, const QString& number, const QDate& birthday);

// The rules every window applies to person rows (jc_employee) before and after storing them:
// defaults, the fill-in from the identity-card number, the store checks, the deletion
// cascade. The hub keeps one; it caches the ID of the identity-card document type.
class EmployeeRules {
public:
    EmployeeRules(Connection& conn, host::TAppManager& app);

    Connection& connection() const { return conn_; }
    host::TAppManager& appManager() const { return app_; }
    host::IDialogService& dialogs() const;
    int operatorId() const;

    // The ID of the item "身份证" of dictionary category CG, or -1 when there is none. The
    // answer is kept once found; while it is -1 every call asks the database again.
    int GetIdentifyTypeID();

    // Fills the empty fields of the current row (STATE, NAME, IDENTIFYTYPE, GENDER, BIRTHDAY),
    // taking gender or birthday from an identity-card number. Puts the row into edit mode.
    void CheckEmployeeNullField(Dataset& person, const FillOptions& options = {});

    // The checks before a person row is stored: fills the row and returns the collected
    // message (empty when all is well). identityType is the document type the owning window
    // shows; without one the identity number is not checked against the birthday.
    QString StoreCheckText(Dataset& person, const std::optional<QString>& identityType,
                           const FillOptions& options = {});

    // Fills gender and birthday from an identity-card number as soon as it is entered (the
    // type is the identity card or not chosen yet, the number is 15 or 18 characters with a
    // real date): the gender when it is empty ("未知" too with unknownGenderIsEmpty), the
    // birthday when it is empty, 0 or today (the untouched default of a new row). What the
    // number filled before (filled) may be replaced by a later number.
    void FillFromIdentityNumber(Dataset& person, const FillOptions& options, IdentityFill& filled);

    // Defaults of a new person row (after insert). The row takes key when it is given (not
    // -1), else a new key from the generator.
    void FillNewEmployee(Dataset& person, int key = -1);

    // Removes a deleted person's rows of JC_PROPERTY, JC_EDUCATE, JC_URGENCYLINKMAN and
    // JC_PERSONPHOTO, in that order, and of JC_ARCHIVE after them when withArchive.
    void DeleteSatellites(int empId, bool withArchive = false);

private:
    Connection& conn_;
    host::TAppManager& app_;
    int identityTypeId_ = -1;
};

}  // namespace vv::common
