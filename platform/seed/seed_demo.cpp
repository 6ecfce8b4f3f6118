// The demo organisation: units and posts, then persons with their satellite rows, all in one
// transaction through statements prepared once.

#include "seed/DemoData.h"
#include "seed/Seed.h"
#include "seed/SeedSupport.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <random>

namespace vv::seed {

namespace {

using detail::RowWriter;
using namespace demo;

// Draws from std::mt19937 only (its sequence is fixed by the standard), so a seed gives the
// same persons on every platform.
class Rng {
public:
    explicit Rng(quint32 seed) : engine_(seed) {}
    // Takes the high half of draw × n instead of a modulo. For n = 10, a draw of 0x80000000 gives
    // 5. Both factors are below 2^32, so the product fits in 64 bits. An n of 0 or less yields 0.
    int below(int n) { return n <= 0 ? 0 : int((quint64(engine_()) * quint64(n)) >> 32); }
    // Both ends are included, so between(18, 24) can return 18 or 24.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Works in tenths of a percent: chance(65) is true for 650 of the 1000 outcomes, chance(0) is
    // never true and chance(100) always is.
    bool chance(int percent) { return below(1000) < percent * 10; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[size_t(below(int(v.size())))];
    }
    // Returns index i with probability weights[i] / total by subtracting each weight in turn. With
    // {85, 8, 2}, a draw of 90 passes 85, leaves 5 < 8 and returns 1. Zero weights are never
    // chosen unless every weight is zero, in which case the last index is returned.
    int weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return int(i);
            r -= weights[i];
        }
        return int(weights.size()) - 1;
    }
    QDate dateBetween(const QDate& first, const QDate& last) {
        // Both ends are included. A reversed or one-day range returns first, so callers may pass
        // clamped bounds without ordering them.
        return last <= first ? first : first.addDays(below(int(first.daysTo(last)) + 1));
    }
    QString digits(int count) {
        QString s;
        // Each character is its own draw, so leading zeros are kept.
        for (int i = 0; i < count; ++i)
            s += QLatin1Char(char('0' + below(10)));
        return s;
    }

private:
    std::mt19937 engine_;
};

// Item IDs of the data dictionary by category and name; QVariant() for an item that a site
// has removed.
class Dictionary {
public:
    // Loads only items whose ISUSED holds the yes text, keyed by category code and name joined
    // with '|'. An item that is switched off is therefore missing and gets stored as null.
    explicit Dictionary(Connection& conn) {
        QSqlQuery q = conn.select(
            QStringLiteral("select CODE, NAME, ID from DA_DATADICTIONARY where ISUSED='是'"));
        while (q.next())
            ids_.insert(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString(),
                        q.value(2).toInt());
    }
    // Builds the same code|name key as the constructor: the code is read as Latin-1 and the name
    // as UTF-8 source text.
    QVariant id(const char* code, const char* name) const {
        const auto it =
            ids_.constFind(QString::fromLatin1(code) + QLatin1Char('|') + QString::fromUtf8(name));
        return it == ids_.cend() ? QVariant() : QVariant(it.value());
    }

private:
    QHash<QString, int> ids_;
};

// An invalid date or an empty string becomes a null QVariant, so the column is written as NULL
// rather than as an empty value.
QVariant orNull(const QDate& d) {
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}
QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}
QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// Counts completed years. With a birthday on the 15th of month 6 and a day of the 14th of month 6,
// a year difference of 34 drops to 33.
int ageOn(const QDate& birthday, const QDate& day) {
    int age = day.year() - birthday.year();
    if (day.month() < birthday.month() ||
        (day.month() == birthday.month() && day.day() < birthday.day()))
        --age;
    return age;
}

// Writes the company at level 1, each department at level 2 under it, and each post at level 9
// under its department along with its category row. Both writers are immediate, so every add is
// inserted at once and no finish is needed.
void createUnits(Connection& conn) {
    RowWriter units(conn, QStringLiteral("JC_UNIT"),
                    {QStringLiteral("UNITCODE"), QStringLiteral("UNITNAME"),
                     QStringLiteral("PARENTUNIT"), QStringLiteral("INSTLEVEL")});
    RowWriter categories(conn, QStringLiteral("JC_UNITADDRESS"),
                         {QStringLiteral("UNITCODE"), QStringLiteral("RELATIONID")});
    const QString company = QString::fromLatin1(kCompanyCode);
    units.add({company, utf8(kCompanyName), QVariant(), 1});
    const auto& depts = departments();
    for (int d = 0; d < int(depts.size()); ++d) {
        units.add({departmentCode(d), utf8(depts[d].name), company, 2});
        for (int p = 0; p < int(depts[d].posts.size()); ++p) {
            const PostDef& post = depts[d].posts[p];
            units.add({postCode(d, p), utf8(post.name), departmentCode(d), 9});
            categories.add({postCode(d, p), post.category});
        }
    }
}

struct Education {
    const char* level;   // DA_EDUCATELEVEL
    const char* degree;  // DA_DEGREELEVEL or nullptr
    int age;             // usual age at graduation
};

// The order is relied on. writePerson gives indexes 0 and 1 an extra bachelor row, treats 0 to 3
// as higher education with a speciality, and draws the index with weights in this order.
const std::vector<Education>& educationLevels() {
    static const std::vector<Education> list = {
        {"11", "2", 28},     {"14", "3", 25},     {"21", "4", 22},     {"31", nullptr, 21},
        {"41", nullptr, 19}, {"61", nullptr, 18}, {"71", nullptr, 15},
    };
    return list;
}

const std::vector<const char*>& specialities() {
    static const std::vector<const char*> list = {
        "080901", "080902", "080701", "080202", "081001", "120203", "120201", "030101",
        "050101", "050201", "100201", "070101", "081301", "120206", "120202",
    };
    return list;
}

// Weights of the person states for persons below retirement age; 6 and 10 follow from age.
int pickState(Rng& rng, int age) {
    // Holds one weight per state, 0 to 17. States 6 and 10 weigh 0 because only the retirement
    // rule in writePerson gives them. Under 30, state 1 rises to 160; from 50, state 5 rises to
    // 30.
    std::vector<int> w = {20, 80, 750, 10, 40, 10, 0, 20, 3, 1, 0, 10, 5, 5, 5, 5, 10, 20};
    if (age < 30)
        w[1] += 80;
    if (age >= 50)
        w[5] += 20;
    return rng.weighted(w);
}

// The returned text is looked up in dictionary category ZA, so it must match an item name there or
// the decrease reason is stored as null.
const char* decreaseReason(int state) {
    switch (state) {
        case 4:
            return "辞职";
        case 5:
        case 6:
        case 10:
            return "退休";
        case 7:
            return "调出";
        case 8:
            return "死亡";
        case 16:
            return "辞退";
        case 17:
            return "合同到期终止";
        default:
            return "其他";
    }
}

// Generates one person per writePerson call and feeds the rows to six batched writers. The key
// counters are read once at construction, so nothing else should insert into these tables while
// the writer is in use.
class DemoWriter {
public:
    DemoWriter(Connection& conn, quint32 seed)
        : rng_(seed),
          dict_(conn),
          today_(QDate::currentDate()),
          employees_(conn, QStringLiteral("JC_EMPLOYEE"), employeeColumns(), RowWriter::Batched),
          educations_(conn, QStringLiteral("JC_EDUCATE"),
                      {QStringLiteral("ID"), QStringLiteral("EMPID"),
                       QStringLiteral("EDUCATIONALLEVEL"), QStringLiteral("AFTEREDUCATION"),
                       QStringLiteral("DEGREE"), QStringLiteral("SPECIALITY"),
                       QStringLiteral("GRADUATESCHOOL"), QStringLiteral("EDUCATETYPE"),
                       QStringLiteral("DEGREESCHOOL"), QStringLiteral("DEGREECOUNTRY"),
                       QStringLiteral("DEGREEDATE"), QStringLiteral("FOREIGNLANGUAGE")},
                      RowWriter::Batched),
          contacts_(
              conn, QStringLiteral("JC_URGENCYLINKMAN"),
              {QStringLiteral("ID"), QStringLiteral("EMPID"), QStringLiteral("URGENCYLINKMAN"),
               QStringLiteral("RELATION"), QStringLiteral("MOBILEPHONE"),
               QStringLiteral("TELEPHONE"), QStringLiteral("ZIPCODE"), QStringLiteral("ADDRESS")},
              RowWriter::Batched),
          properties_(
              conn, QStringLiteral("JC_PROPERTY"),
              {QStringLiteral("EMPID"), QStringLiteral("ISEXPERT"), QStringLiteral("ISMENTOR"),
               QStringLiteral("ISABILITY"), QStringLiteral("ISVENTURECAPITAL"),
               QStringLiteral("ISININSTITUTE"), QStringLiteral("ISTRAIN")},
              RowWriter::Batched),
          photos_(conn, QStringLiteral("JC_PERSONPHOTO"), {QStringLiteral("EMPID")},
                  RowWriter::Batched),
          states_(conn, QStringLiteral("JC_ENACTMENTSTATE"),
                  {QStringLiteral("ID"), QStringLiteral("EMPID"), QStringLiteral("STATE"),
                   QStringLiteral("STATEDATE"), QStringLiteral("AUDITFILENO"),
                   QStringLiteral("AUDITORGANIZATION"), QStringLiteral("AUDITDATE"),
                   QStringLiteral("CREATEDATE"), QStringLiteral("CREATEUSER")},
                  RowWriter::Batched) {
        // Each counter starts at the highest existing key and is pre-incremented, so new rows
        // start at max + 1, or at 1 on an empty table.
        nextEmpId_ = detail::maxKey(conn, QStringLiteral("JC_EMPLOYEE"), QStringLiteral("EMPID"));
        nextEducateId_ = detail::maxKey(conn, QStringLiteral("JC_EDUCATE"), QStringLiteral("ID"));
        nextContactId_ =
            detail::maxKey(conn, QStringLiteral("JC_URGENCYLINKMAN"), QStringLiteral("ID"));
        nextStateId_ =
            detail::maxKey(conn, QStringLiteral("JC_ENACTMENTSTATE"), QStringLiteral("ID"));
        QSqlQuery q = conn.select(
            QStringLiteral("select ID, MINPARAMETER, MAXPARAMETER from JC_JOBPARAMETER"));
        while (q.next())
            bounds_.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble()});
        // Looked up once and reused for every person; it stays null if that item is switched off.
        identityType_ = dict_.id("CG", "身份证");
    }

    void writePerson(int index);
    // Writes the rows still held back for batching.
    void finish() {
        // All six writers must be flushed. Until then, each table may still hold up to one batch
        // less one row in memory.
        for (RowWriter* w :
             {&employees_, &educations_, &contacts_, &properties_, &photos_, &states_})
            w->finish();
    }

private:
    static QStringList employeeColumns();
    // Gives one given-name character, plus a second one in 65% of draws.
    QString givenName(bool male) {
        const auto& pool = male ? maleGivenChars() : femaleGivenChars();
        QString s = utf8(rng_.pick(pool));
        if (rng_.chance(65))
            s += utf8(rng_.pick(pool));
        return s;
    }
    QString surname() {
        // The common surnames are drawn more often.
        const auto& all = surnames();
        // In 60% of draws only the first twenty entries are candidates, and those can also come up
        // through pick, so they appear more often.
        return utf8(rng_.chance(60) ? all[size_t(rng_.below(20))] : rng_.pick(all));
    }
    QString mobile() {
        static const std::vector<const char*> prefixes = {"13", "15", "17", "18", "19"};
        // A two-digit prefix followed by nine digits gives an eleven-digit number.
        return QString::fromLatin1(rng_.pick(prefixes)) + rng_.digits(9);
    }

    Rng rng_;
    Dictionary dict_;
    QDate today_;
    RowWriter employees_, educations_, contacts_, properties_, photos_, states_;
    qint64 nextEmpId_ = 0, nextEducateId_ = 0, nextContactId_ = 0, nextStateId_ = 0;
    QHash<int, QPair<double, double>> bounds_;
    QVariant identityType_;
};

// This order must match the order of the values in writePerson's employees_.add call; adding or
// moving a column means changing both together.
QStringList DemoWriter::employeeColumns() {
    return QStringLiteral(
               "EMPID,NAME,GENDER,BIRTHDAY,STATE,STATEDATE,TRYDAYS,EMPLOYEECARD,CREATEUSER,"
               "CREATEDATE,ORGANIZATION,JOBID,JOBCORRESPONDID,JOBPARAMETER,OFFICETEL,USETYPE,"
               "JOINCOMPANYTIME,TAKEJOBTIME,JOINWORKTIME,ACADEMETIME,TITLE,TITLELEVEAL,"
               "TITLEOFDATE,TECHNICTITLE,CADRETITLE,CADRELEVEAL,HOLDTITLETIME,POLICVISAGE,"
               "JOINPARTYTIME,IDENTIFYTYPE,IDENTIFYNUM,NATIONALITY,ISINDIGENE,HEALTHSTATE,"
               "RESIDENCECHAR,HASCHILDREN,ISMARRIED,LIVEPLACE,NATIVEPLACE2,PASSPORTVALIDYEAR,"
               "PROVINCE,CITY,ADDRESS,TELEPHONE,MOBILEPHONE,EMAIL,EDUCATIONALLEVEL,SPECIAL,"
               "DEGREE,DEGREEDATE,DEGREESCHOOL,FOREIGNLANGUAGE,FOREIGNLEVEL,INCREASEDATE,"
               "INCREASEREASON,DECREASEDATE,DECREASEREASON")
        .split(QLatin1Char(','));
}

// Draws follow a fixed sequence, so adding, removing or reordering any rng_ call changes every
// later person for a given seed. Dates still shift between runs on different days because of
// today_.
void DemoWriter::writePerson(int index) {
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    const qint64 empId = ++nextEmpId_;
    const bool male = rng_.chance(52);
    const QString family = surname();
    const QString name = family + givenName(male);
    const QDate birthday = rng_.dateBetween(QDate(1960, 1, 1), QDate(2003, 12, 31));
    const int age = ageOn(birthday, today_);
    const int retireAge = male ? 60 : 55;

    // The first eighteen persons take the states 0 to 17 in turn, so every state occurs.
    int state;
    // index counts from 0 in each seedDemo call, so every call with at least 18 persons repeats
    // states 0 to 17. Later persons at or past retirement age get state 6 or 10 in 85% of cases,
    // with state 6 in 90% of those.
    if (index < 18)
        state = index;
    else if (age >= retireAge && rng_.chance(85))
        state = rng_.chance(90) ? 6 : 10;
    else
        state = pickState(rng_, age);

    // Working life and the dates of the current state.
    QDate workStart = birthday.addYears(rng_.between(18, 24)).addDays(rng_.below(200));
    QVariant tryDays;
    QDate joinCompany;
    if (state == 0) {
        // State 0 joined between 0 and 29 days ago.
        joinCompany = today_.addDays(-rng_.below(30));
    } else if (state == 1) {
        // State 1 is on probation. 90 days is twice as likely as the other lengths, and the join
        // date lies up to length + 14 days back.
        static const std::vector<int> lengths = {60, 90, 90, 180};
        const int days = rng_.pick(lengths);
        tryDays = days;
        joinCompany = today_.addDays(-rng_.below(days + 15));
    } else {
        // Other states joined at least 60 days ago and not before work started. If work starts
        // later than that, the range collapses to exactly 60 days ago.
        joinCompany =
            rng_.dateBetween(std::min(workStart, today_.addDays(-60)), today_.addDays(-60));
        if (state == 2 && rng_.chance(30))
            tryDays = 90;
    }
    // Pulls the start of work back so that it never follows the join date.
    workStart = std::min(workStart, joinCompany);
    QDate stateDate = joinCompany;
    // State 2 dates from the end of a 90-day probation, capped at today. State 3 and the
    // non-retirement departures lie between joining and today. States 5, 6 and 10 use the
    // retirement birthday, clamped between joining and today. States 0 and 1 keep the join date.
    if (state == 2) {
        stateDate = std::min(joinCompany.addDays(90), today_);
    } else if (state == 3) {
        stateDate = rng_.dateBetween(joinCompany, today_);
    } else if (state == 5 || state == 6 || state == 10) {
        stateDate = std::max(joinCompany, std::min(birthday.addYears(retireAge), today_));
    } else if (state >= 4) {
        stateDate = rng_.dateBetween(joinCompany, today_);
    }

    // Department and post; a few persons belong to a department without a post.
    const auto& depts = departments();
    std::vector<int> deptWeights;
    for (const DepartmentDef& d : depts)
        deptWeights.push_back(d.weight);
    const int dept = rng_.weighted(deptWeights);
    QVariant jobId, category, coefficient;
    const PostDef* post = nullptr;
    // Five percent of persons get no post; job, category and coefficient then stay null, and the
    // title and position blocks are skipped.
    if (!rng_.chance(5)) {
        std::vector<int> postWeights;
        for (const PostDef& p : depts[size_t(dept)].posts)
            postWeights.push_back(p.weight);
        const int p = rng_.weighted(postWeights);
        post = &depts[size_t(dept)].posts[size_t(p)];
        jobId = postCode(dept, p);
        category = post->category;
        // A category missing from JC_JOBPARAMETER uses bounds of 1.0 to 1.0. For example, bounds
        // of 1.2 and 1.8 with a draw of 500 give 1.2 + 0.6 × 0.5 = 1.5, which is then rounded to
        // two decimals.
        const auto range = bounds_.value(post->category, {1.0, 1.0});
        const double value = range.first + (range.second - range.first) * rng_.below(1001) / 1000.0;
        coefficient = std::round(value * 100.0) / 100.0;
    }

    // Title for professional posts, position for leading posts.
    QVariant title, titleLevel, titleDate, technicTitle, cadreTitle, cadreLevel, cadreDate;
    // The 65% draw happens only when the earlier conditions hold, and that short-circuit is part
    // of the fixed draw sequence.
    if (post && post->titles != TitleFamily::None && age >= 24 && rng_.chance(65)) {
        static const char* codes[3][3] = {
            {"01", "02", "03"}, {"05", "06", "07"}, {"08", "09", "10"}};
        static const char* names[3][3] = {{"高级工程师", "工程师", "助理工程师"},
                                          {"高级会计师", "会计师", "助理会计师"},
                                          {"高级经济师", "经济师", "助理经济师"}};
        static const char* levels[3] = {"2", "3", "4"};
        const int family = post->titles == TitleFamily::Engineer     ? 0
                           : post->titles == TitleFamily::Accountant ? 1
                                                                     : 2;
        // Categories up to 12 repeat in sixes, so 8 gives (7 % 6) + 1 = 2; above 12 the grade is
        // category − 12, so 14 also gives 2. Grades 1–2 map to tier 0, 3–4 to tier 1 and the rest
        // to tier 2; anyone under 30 gets tier 2.
        const int grade = post->category <= 12 ? (post->category - 1) % 6 + 1 : post->category - 12;
        int tier = grade <= 2 ? 0 : grade <= 4 ? 1 : 2;
        if (age < 30)
            tier = 2;
        title = QString::fromLatin1(codes[family][tier]);
        titleLevel = QString::fromLatin1(levels[tier]);
        technicTitle = dict_.id("AJ", names[family][tier]);
        titleDate = orNull(rng_.dateBetween(workStart, today_));
    }
    // Only leading posts carry a position, and its date lies between joining and today.
    if (post && post->cadreTitle) {
        cadreTitle = QString::fromLatin1(post->cadreTitle);
        cadreLevel = QString::fromLatin1(post->cadreLevel);
        cadreDate = orNull(rng_.dateBetween(joinCompany, today_));
    }

    // Personal details.
    const char* marital = "未婚";
    // Below 24 everyone stays unmarried. From 30, under 50 rolls 88 to 99 mean divorced; from 50,
    // rolls 96 to 99 mean widowed.
    if (age >= 24) {
        const int r = rng_.below(100);
        if (age < 30)
            marital = r < 50 ? "未婚" : r < 98 ? "已婚" : "离异";
        else
            marital = r < 3 ? "未婚" : r < 88 ? "已婚" : r < 96 || age < 50 ? "离异" : "丧偶";
    }
    // Compares the bytes of the UTF-8 literal that marital points to.
    const bool married = QByteArray(marital) != "未婚";
    QString children = married ? (rng_.chance(80) ? QStringLiteral("有") : QStringLiteral("无"))
                               : QStringLiteral("无");
    // This runs after the marriage rule, so a married person can still end up with the unspecified
    // value in 5% of cases.
    if (rng_.chance(5))
        children = QStringLiteral("未指定");

    const char* political = "群众";
    QVariant partyDate;
    {
        const int r = rng_.below(100);
        if (age < 28)
            political = r < 35   ? "共青团员"
                        : r < 45 ? "中共党员"
                        : r < 47 ? "中共预备党员"
                                 : "群众";
        else
            political = r < 28   ? "中共党员"
                        : r < 31 ? "九三学社社员"
                        : r < 33 ? "民盟盟员"
                        : r < 37 ? "无党派人士"
                                 : "群众";
        // Party members and probationary members get a join date 19 to 30 years after birth, never
        // later than today.
        if (QByteArray(political) == "中共党员" || QByteArray(political) == "中共预备党员")
            partyDate = orNull(std::min(birthday.addYears(rng_.between(19, 30)), today_));
    }
    const char* nation = "汉族";
    if (rng_.chance(8)) {
        static const std::vector<const char*> others = {
            "蒙古族", "回族",   "藏族", "维吾尔族", "苗族", "彝族", "壮族",
            "布依族", "朝鲜族", "满族", "侗族",     "瑶族", "白族", "土家族"};
        nation = rng_.pick(others);
    }
    const int healthRoll = rng_.below(100);
    const char* health = healthRoll < 90   ? "健康或良好"
                         : healthRoll < 97 ? "一般或较弱"
                                           : "有慢性病";
    static const std::vector<const char*> useTypes = {"合同制", "劳务派遣", "临时工",
                                                      "返聘",   "实习",     "非全日制"};
    // The weights sum to 100, so the first type goes to about 85 of every 100 persons.
    const char* useType = useTypes[size_t(rng_.weighted({85, 8, 2, 1, 3, 1}))];

    const Place& origin = rng_.pick(places());
    // The digit is odd for men and even for women, and the sequence ends in it. For example,
    // below(100) = 42 with a digit of 7 gives 427.
    const int genderDigit = 2 * rng_.below(5) + (male ? 1 : 0);
    const QString identity = identityNumber(QString::fromLatin1(origin.area), birthday,
                                            rng_.below(100) * 10 + genderDigit);
    // The company is in Nanjing; most staff live there.
    const bool local = QByteArray(origin.city) == "3201";
    // local is tested first, so the 25% draw happens only for non-local persons. Those who miss it
    // live at the first entry of places().
    const Place& home = local || rng_.chance(25) ? origin : places()[0];
    // Each draw is its own statement: the operands of + are evaluated in no fixed order.
    QString address = utf8(home.cityName) + utf8(rng_.pick(roads()));
    address += QString::number(rng_.between(1, 399)) + QStringLiteral("号");
    address += QString::number(rng_.between(1, 30)) + QStringLiteral("栋");
    const int floor = rng_.between(1, 28);
    // The room is floor × 100 plus a unit from 1 to 6, so floor 12 and unit 3 give 1203.
    address += QString::number(floor * 100 + rng_.between(1, 6)) + QStringLiteral("室");

    // Highest education.
    const int eduIndex = rng_.weighted({3, 12, 45, 20, 8, 10, 2});
    const Education& edu = educationLevels()[size_t(eduIndex)];
    const bool higher = eduIndex <= 3;
    // Graduation falls 150 to 200 days after the usual age is reached, capped at today.
    const QDate graduated =
        std::min(birthday.addYears(edu.age).addDays(rng_.between(150, 200)), today_);
    const QString school = eduIndex <= 2   ? utf8(rng_.pick(universities()))
                           : eduIndex == 3 ? utf8(rng_.pick(colleges()))
                           : eduIndex == 4
                               ? utf8(origin.cityName) + QStringLiteral("职业中等专业学校")
                               : utf8(origin.cityName) + QStringLiteral("第一中学");
    const QString special = higher ? QString::fromLatin1(rng_.pick(specialities())) : QString();
    const bool english = higher && rng_.chance(85);
    static const std::vector<const char*> englishLevels = {"大学英语四级", "大学英语六级",
                                                           "专业英语八级"};

    const QDate increaseDate = joinCompany;
    // Joining within 180 days of starting work while under 30 counts as graduate assignment.
    // Otherwise an 85% draw picks recruitment over transfer, and that draw happens only in this
    // second case.
    const char* increaseReason = workStart.daysTo(joinCompany) < 180 && age < 30
                                     ? "大中专毕业生分配"
                                     : (rng_.chance(85) ? "招聘录用" : "调入");
    // States from 4 upward are departures, and only they get a decrease date and reason.
    const bool left = state >= 4;

    // The values must line up one for one with employeeColumns(); a count mismatch trips the size
    // assertion in RowWriter::add in debug builds.
    employees_.add({
        empId,
        name,
        male ? QStringLiteral("男") : QStringLiteral("女"),
        orNull(birthday),
        state,
        orNull(stateDate),
        tryDays,
        QStringLiteral("XH%1").arg(empId, 6, 10, QLatin1Char('0')),
        1,
        QDateTime(joinCompany, QTime(9, 0)),
        departmentCode(dept),
        jobId,
        category,
        coefficient,
        QStringLiteral("025-8%1").arg(rng_.digits(7)),
        dict_.id("BI", useType),
        orNull(joinCompany),
        orNull(joinCompany),
        orNull(workStart),
        orNull(joinCompany),
        title,
        titleLevel,
        titleDate,
        technicTitle,
        cadreTitle,
        cadreLevel,
        cadreDate,
        dict_.id("AT", political),
        partyDate,
        identityType_,
        identity,
        dict_.id("AE", nation),
        local ? yes : no,
        dict_.id("AC", health),
        rng_.chance(80) ? QStringLiteral("城镇") : QStringLiteral("农村"),
        children,
        dict_.id("BG", marital),
        utf8(origin.cityName),
        utf8(origin.cityName),
        5,
        QString::fromLatin1(home.province),
        QString::fromLatin1(home.city),
        address,
        QString::fromLatin1(home.phoneArea) + QLatin1Char('-') + rng_.digits(8),
        mobile(),
        QStringLiteral("emp%1@xinghai-tech.cn").arg(empId, 6, 10, QLatin1Char('0')),
        QString::fromLatin1(edu.level),
        orNull(special),
        edu.degree ? QVariant(QString::fromLatin1(edu.degree)) : QVariant(),
        edu.degree ? orNull(graduated) : QVariant(),
        school,
        english ? QVariant(QStringLiteral("01")) : QVariant(),
        english ? QVariant(utf8(rng_.pick(englishLevels))) : QVariant(),
        orNull(increaseDate),
        dict_.id("ZB", increaseReason),
        left ? orNull(stateDate) : QVariant(),
        left ? dict_.id("ZA", decreaseReason(state)) : QVariant(),
    });

    // Education rows: the highest one, and the bachelor's degree under a master's or doctorate.
    if (rng_.chance(90)) {
        // Education that ended after work started is marked as in-service and typed accordingly.
        // The degree school, country and date are filled only for levels that have a degree.
        auto educationRow = [&](const Education& e, const QDate& date, const QString& where) {
            const QVariant degree = e.degree ? QVariant(QString::fromLatin1(e.degree)) : QVariant();
            educations_.add({++nextEducateId_, empId, QString::fromLatin1(e.level),
                             date > workStart ? yes : no, degree, orNull(special), where,
                             dict_.id("XY", date > workStart ? "在职教育" : "全日制"),
                             e.degree ? QVariant(where) : QVariant(),
                             e.degree ? QVariant(QStringLiteral("China")) : QVariant(),
                             e.degree ? orNull(date) : QVariant(),
                             english ? QVariant(QStringLiteral("01")) : QVariant()});
        };
        // Indexes 0 and 1 also get a bachelor row, written first, dated at the bachelor's usual
        // age plus 180 days and capped at today.
        if (eduIndex <= 1) {
            const Education& bachelor = educationLevels()[2];
            educationRow(bachelor, std::min(birthday.addYears(bachelor.age).addDays(180), today_),
                         utf8(rng_.pick(universities())));
        }
        educationRow(edu, graduated, school);
    }

    // Emergency contact: the spouse or a parent.
    if (rng_.chance(85)) {
        QString contact;
        const char* relation;
        // In 70% of draws, a married person's contact is someone of the other gender with any
        // surname. Otherwise the contact is a man sharing the family name or, if the 50% draw
        // fails, a woman with any surname.
        if (married && rng_.chance(70)) {
            contact = surname();
            contact += givenName(!male);
            relation = "10";
        } else if (rng_.chance(50)) {
            contact = family + givenName(true);
            relation = "51";
        } else {
            contact = surname();
            contact += givenName(false);
            relation = "52";
        }
        // The contact shares the person's address and gets a fixed postcode; TELEPHONE stays null.
        contacts_.add({++nextContactId_, empId, contact, QString::fromLatin1(relation), mobile(),
                       QVariant(), QStringLiteral("210000"), address});
    }

    // The expert flag can be yes only above 35, and the fifth flag is always no.
    properties_.add({empId, age > 35 && rng_.chance(4) ? yes : no, rng_.chance(3) ? yes : no,
                     rng_.chance(8) ? yes : no, no, rng_.chance(90) ? yes : no,
                     rng_.chance(30) ? yes : no});
    // Only EMPID is given; every other column of the photo row is left to the table.
    photos_.add({empId});

    // State history: the probation that preceded regular status, then the current state.
    const QString personnel = QString::fromLatin1(kPersonnelDepartmentCode);
    // Each history row puts its new ID into the audit file number, so numbers differ within a run.
    // The personnel department is recorded as the auditor, and the creation time is 10:00 on the
    // state date.
    auto stateRow = [&](int value, const QDate& date) {
        const qint64 id = ++nextStateId_;
        states_.add({id, empId, value, orNull(date),
                     QStringLiteral("星海人字〔%1〕%2号").arg(date.year()).arg(id), personnel,
                     orNull(date), QDateTime(date, QTime(10, 0)), 1});
    };
    // A state-2 person whose probation length was drawn gets a preceding state-1 row on the join
    // date. State 0 never gets a history row.
    if (state == 2 && tryDays.isValid())
        stateRow(1, joinCompany);
    if (state >= 1)
        stateRow(state, stateDate);
}

}  // namespace

// Units are created only when the company code is absent, so repeated calls add persons to the
// same tree.
void seedDemo(Connection& conn, int persons, quint32 randomSeed,
              const std::function<void(int done, int total)>& progress) {
    // All writes, and the key reads in DemoWriter, run inside this transaction.
    Transaction tx(conn);
    if (conn.scalar(QStringLiteral("select count(*) from JC_UNIT where UNITCODE=?"),
                    {QString::fromLatin1(kCompanyCode)})
            .toInt() == 0)
        createUnits(conn);
    DemoWriter writer(conn, randomSeed);
    for (int i = 0; i < persons; ++i) {
        writer.writePerson(i);
        // Skips the multiple of 1000 that equals persons, so the final count is reported only
        // once, after the commit.
        if (progress && (i + 1) % 1000 == 0 && i + 1 < persons)
            progress(i + 1, persons);
    }
    // Writes the held-back rows before the commit; without this call, up to one batch per table
    // would never be inserted.
    writer.finish();
    tx.commit();
    if (progress)
        progress(persons, persons);
}

}  // namespace vv::seed
