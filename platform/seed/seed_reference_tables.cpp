// The named DA_ reference tables, person states, options and information types.

#include "seed/SeedSupport.h"

namespace vv::seed::detail {

namespace {

// Writes the named DA_ lookup tables, person states, options and information types. Plain
// code/name tables go through seedCodeTable, one RowWriter per table. Tables with extra columns
// are each written in a braced block whose writer lists its own column order. Provinces and their
// cities share DA_PROVINCEANDCITY, linked by PARENTID. Flag columns hold the strings 是 or 否
// instead of booleans.
struct CodeName {
    const char* code;
    const char* name;
};

// Codes are kept as strings, so leading zeros such as 01 or 080901 survive; the name is read as
// UTF-8 and the code as Latin-1.
void seedCodeTable(Connection& conn, const char* table, const std::vector<CodeName>& rows) {
    RowWriter w(conn, QString::fromLatin1(table),
                {QStringLiteral("IDCODE"), QStringLiteral("NAME")});
    for (const CodeName& r : rows)
        w.add({QString::fromLatin1(r.code), QString::fromUtf8(r.name)});
}

struct Province {
    const char* code;
    const char* name;
    std::vector<CodeName> cities;
};

// Each city code starts with the two-digit code of the province it is listed under, for example
// 3201 under 32.
const std::vector<Province>& provinces() {
    static const std::vector<Province> list = {
        {"11", "北京市", {{"1101", "北京市"}}},
        {"31", "上海市", {{"3101", "上海市"}}},
        {"32", "江苏省", {{"3201", "南京市"}, {"3202", "无锡市"}, {"3205", "苏州市"}}},
        {"33", "浙江省", {{"3301", "杭州市"}, {"3302", "宁波市"}, {"3303", "温州市"}}},
        {"37", "山东省", {{"3701", "济南市"}, {"3702", "青岛市"}}},
        {"42", "湖北省", {{"4201", "武汉市"}, {"4205", "宜昌市"}}},
        {"44", "广东省", {{"4401", "广州市"}, {"4403", "深圳市"}, {"4406", "佛山市"}}},
        {"51", "四川省", {{"5101", "成都市"}, {"5107", "绵阳市"}}},
        {"54", "西藏自治区", {{"5401", "拉萨市"}, {"5402", "日喀则市"}}},
        {"61", "陕西省", {{"6101", "西安市"}, {"6103", "宝鸡市"}}},
    };
    return list;
}

// Person states: 0 to 2 are fixed by the program, 4 to 17 are the ways of leaving.
struct StateRow {
    int value;
    const char* name;
    bool active;
};

// Only values 0 to 3 are active and written as 是; every leaving state is written as 否 in ISACTIVE.
const std::vector<StateRow>& personStates() {
    static const std::vector<StateRow> rows = {
        {0, "新建人员", true},   {1, "试用", true},   {2, "正式", true},
        {3, "待岗", true},       {4, "辞职", false},  {5, "内退", false},
        {6, "退休", false},      {7, "调出", false},  {8, "死亡", false},
        {9, "判刑劳教", false},  {10, "离休", false}, {11, "自动离职", false},
        {12, "停薪留职", false}, {13, "退职", false}, {14, "无薪上学", false},
        {15, "到工岗", false},   {16, "解聘", false}, {17, "解除劳动合同", false},
    };
    return rows;
}

}  // namespace

void seedReferenceTables(Connection& conn) {
    // Flag columns in this function use these two strings instead of booleans.
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");

    // Codes are not contiguous and rows go in listed order; nothing here sorts them.
    seedCodeTable(conn, "DA_EDUCATELEVEL",
                  {{"11", "博士研究生"},
                   {"14", "硕士研究生"},
                   {"21", "大学本科"},
                   {"31", "大学专科"},
                   {"41", "中等专科"},
                   {"47", "技工学校"},
                   {"61", "普通高中"},
                   {"71", "初中"},
                   {"81", "小学"}});
    seedCodeTable(conn, "DA_DEGREELEVEL",
                  {{"2", "博士"}, {"3", "硕士"}, {"4", "学士"}, {"5", "副学士"}});
    seedCodeTable(conn, "DA_SPECIAL",
                  {{"080901", "计算机科学与技术"},
                   {"080902", "软件工程"},
                   {"080701", "电子信息工程"},
                   {"080202", "机械设计制造及其自动化"},
                   {"081001", "土木工程"},
                   {"120203", "会计学"},
                   {"120201", "工商管理"},
                   {"030101", "法学"},
                   {"050101", "汉语言文学"},
                   {"050201", "英语"},
                   {"100201", "临床医学"},
                   {"070101", "数学与应用数学"},
                   {"081301", "化学工程与工艺"},
                   {"120206", "人力资源管理"},
                   {"120202", "市场营销"}});
    seedCodeTable(conn, "DA_FOREIGNLANGUAGE",
                  {{"01", "英语"},
                   {"02", "日语"},
                   {"03", "俄语"},
                   {"04", "德语"},
                   {"05", "法语"},
                   {"06", "西班牙语"},
                   {"07", "阿拉伯语"},
                   {"08", "韩语"}});
    seedCodeTable(conn, "DA_POSITION",
                  {{"01", "总经理"},
                   {"02", "副总经理"},
                   {"03", "总工程师"},
                   {"04", "党委书记"},
                   {"05", "党委副书记"},
                   {"06", "部门经理"},
                   {"07", "部门副经理"},
                   {"08", "主管"},
                   {"09", "车间主任"},
                   {"10", "班组长"}});
    seedCodeTable(conn, "DA_POSITIONLEVEL",
                  {{"01", "正厅级"},
                   {"02", "副厅级"},
                   {"03", "正处级"},
                   {"04", "副处级"},
                   {"05", "正科级"},
                   {"06", "副科级"},
                   {"07", "科员"},
                   {"08", "办事员"}});
    seedCodeTable(
        conn, "DA_TITLELEVEL",
        {{"1", "正高级"}, {"2", "副高级"}, {"3", "中级"}, {"4", "助理级"}, {"5", "员级"}});
    seedCodeTable(conn, "DA_RELATION",
                  {{"10", "配偶"},
                   {"20", "儿子"},
                   {"30", "女儿"},
                   {"51", "父亲"},
                   {"52", "母亲"},
                   {"71", "兄弟"},
                   {"72", "姐妹"},
                   {"80", "其他亲属"},
                   {"91", "朋友"},
                   {"99", "其他"}});

    {
        struct Title {
            const char* code;
            const char* name;
            bool used;
        };
        // The last title is still seeded but written as 否 in ISUSED.
        const std::vector<Title> titles = {
            {"01", "高级工程师", true},  {"02", "工程师", true},     {"03", "助理工程师", true},
            {"04", "技术员", true},      {"05", "高级会计师", true}, {"06", "会计师", true},
            {"07", "助理会计师", true},  {"08", "高级经济师", true}, {"09", "经济师", true},
            {"10", "助理经济师", true},  {"11", "研究员", true},     {"12", "副研究员", true},
            {"13", "技师（旧）", false},
        };
        RowWriter w(conn, QStringLiteral("DA_TITLE"),
                    {QStringLiteral("IDCODE"), QStringLiteral("NAME"), QStringLiteral("ISUSED")});
        for (const Title& t : titles)
            w.add({QString::fromLatin1(t.code), QString::fromUtf8(t.name), t.used ? yes : no});
    }

    {
        struct Country {
            const char* code;
            const char* ename;
            const char* cname;
        };
        const std::vector<Country> countries = {
            {"CHN", "China", "中国"},          {"USA", "United States", "美国"},
            {"GBR", "United Kingdom", "英国"}, {"JPN", "Japan", "日本"},
            {"DEU", "Germany", "德国"},        {"FRA", "France", "法国"},
            {"CAN", "Canada", "加拿大"},       {"AUS", "Australia", "澳大利亚"},
            {"RUS", "Russia", "俄罗斯"},       {"KOR", "Korea", "韩国"},
            {"SGP", "Singapore", "新加坡"},
        };
        // The columns list the English name first and the code last, so each added row follows
        // this order, not the field order of Country.
        RowWriter w(conn, QStringLiteral("DA_COUNTRY"),
                    {QStringLiteral("ENAME"), QStringLiteral("CNAME"), QStringLiteral("IDCODE")});
        for (const Country& c : countries)
            w.add({QString::fromLatin1(c.ename), QString::fromUtf8(c.cname),
                   QString::fromLatin1(c.code)});
    }

    {
        RowWriter w(conn, QStringLiteral("DA_PROVINCEANDCITY"),
                    {QStringLiteral("IDCODE"), QStringLiteral("NAME"), QStringLiteral("PARENTID")});
        for (const Province& p : provinces()) {
            const QString code = QString::fromLatin1(p.code);
            // A province is its own parent, so top-level rows are the ones whose IDCODE equals
            // PARENTID; for example, 32 gets parent 32 and 3201 gets parent 32.
            w.add({code, QString::fromUtf8(p.name), code});
            for (const CodeName& city : p.cities)
                w.add({QString::fromLatin1(city.code), QString::fromUtf8(city.name), code});
        }
    }

    {
        RowWriter w(conn, QStringLiteral("JC_PERSONSTATE"),
                    {QStringLiteral("STATEVALUE"), QStringLiteral("PERSONSTATE"),
                     QStringLiteral("ISACTIVE")});
        for (const StateRow& s : personStates())
            w.add({s.value, QString::fromUtf8(s.name), s.active ? yes : no});
    }

    {
        RowWriter w(conn, QStringLiteral("JC_OPTIONS"),
                    {QStringLiteral("OPTCODE"), QStringLiteral("OPTNAME"),
                     QStringLiteral("OPTTYPE"), QStringLiteral("OPTVALUE")});
        // Ages are stored as strings, with OPTTYPE set to NUMBER.
        w.add({QStringLiteral("FemaleRetireAge"), QStringLiteral("女性员工退休年龄"),
               QStringLiteral("NUMBER"), QStringLiteral("55")});
        w.add({QStringLiteral("MaleRetireAge"), QStringLiteral("男性员工退休年龄"),
               QStringLiteral("NUMBER"), QStringLiteral("60")});
    }

    // Information types: TABLEINDEX is the information kind of the host notifications.
    {
        struct Kind {
            int index;
            const char* des;
        };
        const std::vector<Kind> kinds = {
            {0, "人员基本信息"}, {1, "岗位变动信息"}, {2, "离职信息"},
            {3, "纪律处分信息"}, {4, "人员学历信息"}, {5, "联系人信息"},
            {6, "奖励信息"},     {7, "职称变动信息"}, {10, "执业和职业资格信息"},
        };
        RowWriter w(conn, QStringLiteral("JC_TABLEINDEX"),
                    {QStringLiteral("TABLEINDEX"), QStringLiteral("DES"),
                     QStringLiteral("SORTINDEX"), QStringLiteral("VALIDFLAG")});
        // SORTINDEX follows list position while TABLEINDEX skips 8 and 9, so the last kind has
        // index 10 but sort 9.
        int sort = 0;
        for (const Kind& k : kinds)
            w.add({k.index, QString::fromUtf8(k.des), ++sort, yes});
    }
}

}  // namespace vv::seed::detail
