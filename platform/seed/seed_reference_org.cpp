// Organisation reference data: post series and categories with their coefficient bounds, unit
// levels, leave procedure items and insurance types.

#include "seed/SeedSupport.h"

namespace vv::seed::detail {

// Fills the organisation reference tables in four blocks, each with its own RowWriter. The first
// block writes a row per post series and a category row per grade. Category IDs run on across
// series: management grades take 1 to 6, professional 7 to 12 and skilled worker 13 to 16, which
// are the category numbers that the demo departments use. The other three blocks, each in braces,
// write unit levels with a validity flag and the leave procedure items and insurance types, both
// numbered from 1 in listed order.
void seedOrganisationReference(Connection& conn) {
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");

    // Grade counts differ between series, six, six and four, and this alone sets how many category
    // IDs each series takes.
    struct Series {
        int id;
        const char* des;
        // Coefficient bounds per grade, grade 1 first.
        std::vector<std::pair<double, double>> grades;
    };
    const std::vector<Series> series = {
        {1,
         "管理岗",
         {{2.60, 3.00}, {2.20, 2.60}, {1.90, 2.20}, {1.60, 1.90}, {1.35, 1.60}, {1.10, 1.35}}},
        {2,
         "专技岗",
         {{2.50, 3.00}, {2.10, 2.50}, {1.80, 2.10}, {1.50, 1.80}, {1.25, 1.50}, {1.00, 1.25}}},
        {3, "工勤岗", {{1.50, 1.80}, {1.30, 1.50}, {1.10, 1.30}, {0.90, 1.10}}},
    };
    RowWriter seriesRows(conn, QStringLiteral("JC_OFFICIALSERIES"),
                         {QStringLiteral("ID"), QStringLiteral("DES")});
    RowWriter categories(conn, QStringLiteral("JC_JOBPARAMETER"),
                         {QStringLiteral("ID"), QStringLiteral("JOB"), QStringLiteral("JOBTYPE"),
                          QStringLiteral("JOBLEVEL"), QStringLiteral("MINPARAMETER"),
                          QStringLiteral("MAXPARAMETER")});
    // Declared outside the series loop, so numbering continues instead of restarting; moving it
    // inside would give every series IDs starting at 1.
    int categoryId = 0;
    for (const Series& s : series) {
        const QString des = QString::fromUtf8(s.des);
        seriesRows.add({s.id, des});
        int grade = 0;
        for (const auto& [low, high] : s.grades) {
            ++grade;
            // The name is the series name followed by the grade number and 级, and low and high
            // become the coefficient bounds; the first management grade gets ID 1 with bounds 2.60
            // to 3.00.
            categories.add({++categoryId, QStringLiteral("%1%2级").arg(des).arg(grade), s.id, grade,
                            low, high});
        }
    }

    {
        struct Level {
            int level;
            const char* name;
            bool valid;
        };
        // Only levels 1, 2, 3 and 9 are written as valid (是); levels 4 to 8 are seeded with 否.
        const std::vector<Level> levels = {
            {1, "公司", true},      {2, "部门", true},      {3, "科室", true},
            {4, "四级机构", false}, {5, "五级机构", false}, {6, "六级机构", false},
            {7, "七级机构", false}, {8, "八级机构", false}, {9, "岗位", true},
        };
        RowWriter w(
            conn, QStringLiteral("HOST_UNITLEVEL"),
            {QStringLiteral("INSTLEVEL"), QStringLiteral("LEVELNAME"), QStringLiteral("ISVALID")});
        for (const Level& l : levels)
            w.add({l.level, QString::fromUtf8(l.name), l.valid ? yes : no});
    }

    {
        const char* items[] = {"交还工作证及门禁卡", "交还办公用品及设备", "结清借款及报销",
                               "完成工作交接",       "办理档案转移",       "办理社会保险转移",
                               "注销信息系统账号"};
        RowWriter w(conn, QStringLiteral("JC_APARTITEMS"),
                    {QStringLiteral("ITEMID"), QStringLiteral("DES"), QStringLiteral("ISUSED")});
        // IDs follow array order, so inserting an item in the middle renumbers every item after
        // it.
        int id = 0;
        for (const char* item : items)
            w.add({++id, QString::fromUtf8(item), yes});
    }

    {
        const char* kinds[] = {"养老保险", "医疗保险", "失业保险",
                               "工伤保险", "生育保险", "住房公积金"};
        RowWriter w(conn, QStringLiteral("BX_FORMULARDEFINE"),
                    {QStringLiteral("ID"), QStringLiteral("INSURANCENAME")});
        int id = 0;
        for (const char* kind : kinds)
            w.add({++id, QString::fromUtf8(kind)});
    }
}

}  // namespace vv::seed::detail
