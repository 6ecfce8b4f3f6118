/*
 * Holds the fixed tables that demo data is built from: company and department codes, department
 * and post definitions, name characters, places, schools and roads, plus a builder for identity
 * numbers. Each list is a function-local static vector, built once on first call and returned by
 * reference, so a caller may keep the reference for the life of the program. departmentCode and
 * postCode derive codes from list positions, so the order of departments() and of each
 * department's posts fixes every generated code. identityNumber appends a computed check character
 * to a six-digit area, a birthday and a sequence.
 */
#include "seed/DemoData.h"

namespace vv::seed::demo {

const char* const kCompanyCode = "1000";
const char* const kCompanyName = "星海精工科技有限公司";
// Equals departmentCode(1), the code of the second entry in departments(), so inserting or
// reordering departments ahead of it breaks the match.
const char* const kPersonnelDepartmentCode = "1002";

namespace {
using TF = TitleFamily;
}

// Category IDs: 1-6 management grades 1-6, 7-12 professional grades 1-6, 13-16 skilled
// worker grades 1-4 (see the post series of the reference data).
const std::vector<DepartmentDef>& departments() {
    // Post category numbers follow the ID ranges in the comment above, which
    // seedOrganisationReference produces by numbering grades consecutively across its three
    // series; the code strings are null for posts that have none.
    static const std::vector<DepartmentDef> list = {
        {"总经理办公室",
         3,
         {{"总经理", 1, 1, "01", "03", TF::None},
          {"副总经理", 2, 2, "02", "04", TF::None},
          {"总经理助理", 3, 2, nullptr, nullptr, TF::Economist},
          {"行政秘书", 5, 5, nullptr, nullptr, TF::None}}},
        {"人力资源部",
         4,
         {{"人力资源经理", 3, 1, "06", "05", TF::Economist},
          {"招聘专员", 5, 6, nullptr, nullptr, TF::Economist},
          {"薪酬专员", 5, 5, nullptr, nullptr, TF::Economist},
          {"培训专员", 6, 4, nullptr, nullptr, TF::None}}},
        {"财务部",
         4,
         {{"财务经理", 3, 1, "06", "05", TF::Accountant},
          {"会计", 10, 6, nullptr, nullptr, TF::Accountant},
          {"出纳", 11, 3, nullptr, nullptr, TF::Accountant},
          {"审计专员", 10, 2, nullptr, nullptr, TF::Accountant}}},
        {"研发中心",
         20,
         {{"研发总监", 7, 1, "03", "04", TF::Engineer},
          {"产品经理", 8, 3, "08", "06", TF::Engineer},
          {"软件工程师", 9, 12, nullptr, nullptr, TF::Engineer},
          {"硬件工程师", 9, 8, nullptr, nullptr, TF::Engineer},
          {"测试工程师", 10, 6, nullptr, nullptr, TF::Engineer}}},
        {"生产部",
         30,
         {{"生产经理", 3, 1, "06", "05", TF::Engineer},
          {"车间主任", 4, 2, "09", "06", TF::Engineer},
          {"工艺技术员", 11, 6, nullptr, nullptr, TF::Engineer},
          {"操作工", 15, 24, nullptr, nullptr, TF::None},
          {"设备维修工", 14, 6, nullptr, nullptr, TF::None}}},
        {"市场营销部",
         15,
         {{"营销总监", 2, 1, "06", "05", TF::Economist},
          {"销售经理", 4, 3, "08", "06", TF::Economist},
          {"销售代表", 6, 12, nullptr, nullptr, TF::None},
          {"客户服务专员", 16, 5, nullptr, nullptr, TF::None}}},
        {"质量管理部",
         8,
         {{"质量经理", 3, 1, "06", "05", TF::Engineer},
          {"质量工程师", 9, 5, nullptr, nullptr, TF::Engineer},
          {"检验员", 15, 8, nullptr, nullptr, TF::None}}},
        {"行政后勤部",
         6,
         {{"行政经理", 4, 1, "06", "06", TF::None},
          {"行政专员", 6, 4, nullptr, nullptr, TF::None},
          {"驾驶员", 16, 3, nullptr, nullptr, TF::None},
          {"安保员", 16, 4, nullptr, nullptr, TF::None}}},
    };
    return list;
}

QString departmentCode(int departmentIndex) {
    // Adds the one-based department position to the numeric company code, so index 0 gives 1001
    // and index 7 gives 1008; if the company code did not parse as an integer, toInt would yield
    // 0.
    return QString::number(QString::fromLatin1(kCompanyCode).toInt() + departmentIndex + 1);
}

QString postCode(int departmentIndex, int postIndex) {
    // Appends the one-based post position as at least two zero-padded digits, so department 3 with
    // post 2 gives 1004 plus 03, that is 100403; a hundredth post would widen the suffix to three
    // digits.
    return departmentCode(departmentIndex) +
           QStringLiteral("%1").arg(postIndex + 1, 2, 10, QLatin1Char('0'));
}

const std::vector<const char*>& surnames() {
    // The last four entries are two-character surnames, so code that splits a full name cannot
    // assume the surname is one character.
    static const std::vector<const char*> list = {
        "王", "李", "张", "刘", "陈", "杨", "黄",   "赵",   "吴",   "周",   "徐", "孙", "马",
        "朱", "胡", "郭", "何", "高", "林", "罗",   "郑",   "梁",   "谢",   "宋", "唐", "许",
        "韩", "冯", "邓", "曹", "彭", "曾", "肖",   "田",   "董",   "袁",   "潘", "于", "蒋",
        "蔡", "余", "杜", "叶", "程", "苏", "魏",   "吕",   "丁",   "任",   "沈", "姚", "卢",
        "姜", "崔", "钟", "谭", "陆", "汪", "范",   "金",   "石",   "廖",   "贾", "夏", "韦",
        "付", "方", "白", "邹", "孟", "熊", "秦",   "邱",   "江",   "尹",   "薛", "闫", "段",
        "雷", "侯", "龙", "史", "陶", "黎", "欧阳", "司马", "诸葛", "上官",
    };
    return list;
}

const std::vector<const char*>& maleGivenChars() {
    static const std::vector<const char*> list = {
        "伟", "强", "磊", "军", "勇", "杰", "涛", "斌", "超", "明", "刚", "平", "辉",
        "鹏", "华", "飞", "鑫", "波", "宇", "浩", "凯", "健", "俊", "帆", "帅", "旭",
        "宁", "龙", "林", "阳", "建", "国", "峰", "志", "文", "博", "晨", "昊", "然",
        "轩", "东", "海", "振", "亮", "松", "毅", "德", "成", "永", "立",
    };
    return list;
}

const std::vector<const char*>& femaleGivenChars() {
    static const std::vector<const char*> list = {
        "芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "秀", "玲", "桂", "英", "燕", "萍",
        "红", "婷", "雪", "琳", "倩", "颖", "慧", "洁", "丹", "莉", "欣", "怡", "佳", "梦",
        "雨", "晶", "璐", "蓉", "薇", "月", "春", "兰", "凤", "瑶", "思", "晓",
    };
    return list;
}

const std::vector<Place>& places() {
    // The second and third fields are the first two and first four characters of the six-digit
    // first field, and each four-digit code is also seeded as a city in DA_PROVINCEANDCITY, so the
    // two lists must change together.
    static const std::vector<Place> list = {
        {"320102", "32", "3201", "南京市", "025"},  {"320104", "32", "3201", "南京市", "025"},
        {"320205", "32", "3202", "无锡市", "0510"}, {"320505", "32", "3205", "苏州市", "0512"},
        {"330106", "33", "3301", "杭州市", "0571"}, {"330203", "33", "3302", "宁波市", "0574"},
        {"330302", "33", "3303", "温州市", "0577"}, {"310104", "31", "3101", "上海市", "021"},
        {"110101", "11", "1101", "北京市", "010"},  {"370102", "37", "3701", "济南市", "0531"},
        {"370202", "37", "3702", "青岛市", "0532"}, {"420102", "42", "4201", "武汉市", "027"},
        {"420502", "42", "4205", "宜昌市", "0717"}, {"440103", "44", "4401", "广州市", "020"},
        {"440304", "44", "4403", "深圳市", "0755"}, {"440604", "44", "4406", "佛山市", "0757"},
        {"510104", "51", "5101", "成都市", "028"},  {"510703", "51", "5107", "绵阳市", "0816"},
        {"540102", "54", "5401", "拉萨市", "0891"}, {"610102", "61", "6101", "西安市", "029"},
        {"610302", "61", "6103", "宝鸡市", "0917"},
    };
    return list;
}

const std::vector<const char*>& universities() {
    static const std::vector<const char*> list = {
        "清华大学", "北京大学",     "浙江大学", "复旦大学",     "上海交通大学", "南京大学",
        "武汉大学", "华中科技大学", "中山大学", "四川大学",     "西安交通大学", "山东大学",
        "同济大学", "东南大学",     "厦门大学", "南京理工大学", "江南大学",     "苏州大学",
    };
    return list;
}

const std::vector<const char*>& colleges() {
    static const std::vector<const char*> list = {
        "南京工业职业技术学院", "深圳职业技术学院", "浙江机电职业技术学院",
        "无锡职业技术学院",     "武汉职业技术学院", "成都航空职业技术学院",
    };
    return list;
}

const std::vector<const char*>& roads() {
    static const std::vector<const char*> list = {
        "中山路", "人民路", "解放路", "建设路", "和平路", "长江路",   "黄河路",
        "科技路", "文化路", "新华路", "青年路", "学府路", "工业大道", "滨江大道",
    };
    return list;
}

QString identityNumber(const QString& area, const QDate& birthday, int sequence) {
    // Joins the area, the yyyyMMdd birthday and a three-digit sequence into a 17-character body,
    // multiplies each digit by its weight and uses the sum modulo 11 to pick the check character.
    // The area must be six digits and the sequence 0 to 999, or the body is not 17 digits.
    // Example: a weighted sum of 141 gives 141 mod 11 = 9, and checks[9] is '3'.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    const QString body = area + birthday.toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += body.at(i).digitValue() * weights[i];
    return body + QLatin1Char(checks[sum % 11]);
}

}  // namespace vv::seed::demo
