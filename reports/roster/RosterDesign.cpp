/*
 * Holds the fixed data of the roster designer and the lists built from it: the person-range
 * conditions and captions, the built-in main items, the columns the condition editor offers and
 * the designer's starting lists. rangeCondition and rangeOf map the three ranges to texts and
 * back, comparing after normalising. defaultRosterLists reads the employee columns from the
 * connection's catalogue and adds each one that is not already built in. removeCodes takes items
 * out of both lists by code.
 */
#include "reports/roster/RosterDesign.h"

#include "db/Connection.h"
#include "db/SqlDialect.h"

#include <QSet>

namespace vv::reports {

namespace {

// rangeOf recognises a stored range only by comparing it with these texts after normalising.
const char* const kActiveCondition =
    "JC_EMPLOYEE.STATE IN (SELECT STATEVALUE FROM JC_PERSONSTATE WHERE ISACTIVE='是')";
const char* const kInactiveCondition =
    "JC_EMPLOYEE.STATE IN (SELECT STATEVALUE FROM JC_PERSONSTATE WHERE ISACTIVE='否')";

// Collapses whitespace, upper-cases, then drops every space, so "jc_employee.state  in (" and
// "JC_EMPLOYEE.STATE IN(" compare equal. The Chinese values are unchanged by upper-casing.
QString normalised(const QString& text) {
    QString out = text.simplified().toUpper();
    out.remove(QLatin1Char(' '));
    return out;
}

}  // namespace

// All has no condition and gives an empty text.
QString rangeCondition(PersonRange range) {
    switch (range) {
        case PersonRange::Active:
            return QString::fromUtf8(kActiveCondition);
        case PersonRange::Inactive:
            return QString::fromUtf8(kInactiveCondition);
        case PersonRange::All:
            break;
    }
    return {};
}

// All, and any value outside the three cases, gets the all-persons caption.
QString rangeCaption(PersonRange range) {
    switch (range) {
        case PersonRange::Active:
            return QStringLiteral("活动人员");
        case PersonRange::Inactive:
            return QStringLiteral("非活动人员");
        case PersonRange::All:
            break;
    }
    return QStringLiteral("所有人员");
}

// All's condition is empty, so an empty or whitespace-only condition maps to All. Text that
// matches none of the three gives nothing.
std::optional<PersonRange> rangeOf(const QString& condition) {
    const QString n = normalised(condition);
    for (PersonRange r : {PersonRange::Active, PersonRange::Inactive, PersonRange::All})
        if (n == normalised(rangeCondition(r)))
            return r;
    return std::nullopt;
}

const QList<RosterItem>& builtInMainItems() {
    // A function-local static: built once on the first call and returned by reference after that.
    static const QList<RosterItem> items = [] {
        static const char* const rows[][2] = {
            {"NAME", "姓名"},
            {"ORGANIZATION", "所属机构"},
            {"GENDER", "性别"},
            {"BIRTHDAY", "出生日期"},
            {"IDENTIFYTYPE", "证件类别"},
            {"ISINDIGENE", "是否是本地户口"},
            {"RESIDENCECHAR", "户口性质"},
            {"BEPARTOFDEPT", "所属党支部"},
            {"JOINPARTYTIME", "参加时间"},
            {"CHANGETIME", "转正时间"},
            {"NATIONALITY", "民族"},
            {"ISMARRIED", "婚姻状况"},
            {"HASCHILDREN", "有无子女"},
            {"STATE", "人员状态"},
            {"STATEDATE", "状态日期"},
            {"ACADEMETIME", "来院时间"},
            {"PROVINCE", "所在省"},
            {"CITY", "所在市"},
            {"HEALTHSTATE", "健康状况"},
            {"EDUCATIONALLEVEL", "学历(文化程度)"},
            {"DEGREE", "学位等级"},
            {"DEGREEDATE", "学位授予时间"},
            {"SPECIAL", "所学专业"},
            {"SPECIALDESCRIBE", "所学专业描述"},
            {"FOREIGNLANGUAGE", "外语语种"},
            {"FOREIGNLEVEL", "外语等级"},
            {"JOBID", "岗位"},
            {"JOBCORRESPONDID", "岗位类别"},
            {"JOBPARAMETER", "岗位系数"},
            {"ORGANIZATION1", "兼职机构1"},
            {"JOB1ID", "辅助岗位1ID"},
            {"ORGANIZATION2", "兼职机构2"},
            {"JOB2ID", "辅助岗位2ID"},
            {"TITLECOEFFICIENT", "技术资格职务"},
            {"TECHNICTITLE", "技术职务"},
            {"NOWSPECIALITYDATE", "现从事专业时间"},
            {"NOWSPECIALITY", "现从事专业"},
            {"AUDITTYPE", "技术职务评聘方式"},
            {"JOINCOMPANYTIME", "进入本单位时间"},
            {"TAKEJOBTIME", "岗位任职时间"},
            {"JOINWORKTIME", "参加工作时间"},
            {"TITLE", "职称"},
            {"TITLELEVEAL", "职称等级"},
            {"TITLEOFDATE", "职称获取时间"},
            {"CADRETITLE", "现任党政职务名称"},
            {"CADRELEVEAL", "现任党政职务级别"},
            {"HOLDTITLETIME", "行政职务任职时间"},
            {"LEVEALSYMBOL", "党政干部职级标志"},
            {"OLDPOLICVISAGE", "党政职务任职前身份"},
            {"HOLDTITLETYPE", "党政职务任职方式"},
            {"GROUPMEMBER", "班子成员"},
            {"ELEVATETYPE", "党政干部提拔类型"},
            {"LIVEPLACE", "户口所在地"},
            {"NATIVEPLACE2", "籍贯"},
            {"STREET", "所属街道"},
            {"ADDRESS", "有效地址"},
            {"TELEPHONE", "联系电话"},
            {"OFFICETEL", "办公室电话号码"},
            {"MOBILEPHONE", "移动电话"},
            {"MEMO1", "工作情况备注"},
            {"USETYPE", "用工形式"},
        };
        // Each row becomes a JC_EMPLOYEE item with no condition and source "1".
        QList<RosterItem> out;
        for (const auto& r : rows)
            out << RosterItem{kEmployeeTable + QLatin1Char('.') + QLatin1String(r[0]),
                              QString::fromUtf8(r[1]), kEmployeeTable, QString(),
                              QStringLiteral("1")};
        return out;
    }();
    return items;
}

const QStringList& conditionFields() {
    // Differs from the main list: it has no NAME, and it has two passport columns the main list
    // lacks. Parser strips the table prefix and accepts only these columns.
    static const QStringList fields = [] {
        static const char* const columns[] = {
            "ORGANIZATION",
            "GENDER",
            "BIRTHDAY",
            "IDENTIFYTYPE",
            "ISINDIGENE",
            "RESIDENCECHAR",
            "BEPARTOFDEPT",
            "JOINPARTYTIME",
            "CHANGETIME",
            "NATIONALITY",
            "ISMARRIED",
            "HASCHILDREN",
            "STATE",
            "STATEDATE",
            "ACADEMETIME",
            "PROVINCE",
            "CITY",
            "HEALTHSTATE",
            "EDUCATIONALLEVEL",
            "DEGREE",
            "DEGREEDATE",
            "SPECIAL",
            "SPECIALDESCRIBE",
            "FOREIGNLANGUAGE",
            "FOREIGNLEVEL",
            "JOBID",
            "JOBCORRESPONDID",
            "JOBPARAMETER",
            "ORGANIZATION1",
            "JOB1ID",
            "ORGANIZATION2",
            "JOB2ID",
            "TITLECOEFFICIENT",
            "TECHNICTITLE",
            "NOWSPECIALITYDATE",
            "NOWSPECIALITY",
            "AUDITTYPE",
            "JOINCOMPANYTIME",
            "TAKEJOBTIME",
            "JOINWORKTIME",
            "TITLE",
            "TITLELEVEAL",
            "TITLEOFDATE",
            "CADRETITLE",
            "CADRELEVEAL",
            "HOLDTITLETIME",
            "LEVEALSYMBOL",
            "OLDPOLICVISAGE",
            "HOLDTITLETYPE",
            "GROUPMEMBER",
            "ELEVATETYPE",
            "PASSPORTDATE",
            "PASSPORTVALIDYEAR",
            "USETYPE",
        };
        QStringList out;
        for (const char* c : columns)
            out << kEmployeeTable + QLatin1Char('.') + QLatin1String(c);
        return out;
    }();
    return fields;
}

RosterLists defaultRosterLists(Connection& conn,
                               const std::function<QString(const QString& column)>& caption) {
    // Built-in codes are upper-cased into a set, so a catalogue column matches whatever case the
    // catalogue reports.
    RosterLists lists;
    lists.main = builtInMainItems();
    QSet<QString> builtIn;
    for (const RosterItem& i : lists.main)
        builtIn.insert(i.code.toUpper());
    static const QSet<QString> skipped = {QStringLiteral("EMPID"), QStringLiteral("CREATEUSER"),
                                          QStringLiteral("CREATEDATE")};
    // Columns come in the order the dialect returns them. Each kept column becomes code
    // JC_EMPLOYEE.<COLUMN> in upper case with source "0".
    for (const ColumnInfo& c : conn.dialect().columns(conn, kEmployeeTable)) {
        const QString column = c.name.toUpper();
        if (skipped.contains(column))
            continue;
        const QString code = kEmployeeTable + QLatin1Char('.') + column;
        if (builtIn.contains(code))
            continue;
        // The catalogue names columns without their table; a column it does not caption
        // shows its code.
        QString des = caption ? caption(column) : QString();
        if (des.isEmpty())
            des = code;
        lists.other << RosterItem{code, des, kEmployeeTable, QString(), QStringLiteral("0")};
    }
    // Age is always added last, even when the catalogue returns no columns, and it carries no
    // table.
    lists.other << RosterItem{kAgeCode, kAgeCaption, QString(), QString(), QStringLiteral("0")};
    return lists;
}

void removeCodes(RosterLists& lists, const QStringList& codes) {
    // Matching is exact and case-sensitive on code. remove_if keeps the remaining items in order,
    // and codes not present change nothing.
    auto drop = [&codes](QList<RosterItem>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&codes](const RosterItem& i) { return codes.contains(i.code); }),
                   list.end());
    };
    drop(lists.main);
    drop(lists.other);
}

}  // namespace vv::reports
