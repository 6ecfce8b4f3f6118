// Renders the person window offscreen with a demo person and writes a PNG of each section and
// of the probation window, so that anyone can look at what a clerk sees. Run by hand:
//   cmake --build build --target vv_render_person_window
//   build/tools/vv_render_person_window [OUTPUT_FOLDER]
// The pictures go to OUTPUT_FOLDER (default: person_window/ in the current folder). The
// database is a fresh SQLite one in memory; the host answers dialogs from an empty script.

#include "TestDb.h"
#include "TestHost.h"

#include "employee/Vavavaroririnputfrm.h"
#include "hub/Persondatamodule.h"
#include "hub/Personmdichildtempl.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>

#include <cstdio>
#include <exception>

using namespace vv;
using employee::TVavavaRorirInput;

namespace {

// Paints the given text in white, centred on a 240×320 image filled with one colour, and returns
// it as PNG bytes ready to bind to a photo column.
QByteArray portrait(const QColor& colour, const QString& text) {
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    // The painter is ended before the image is encoded, so no painter is active on it while it is
    // saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The units above the demo person's post.
void addOrganisation(Connection& conn) {
    // Units are listed parent first. Each names its parent by code, so the post "1010101" (level
    // 9) hangs under "10101", then "101", then the top unit "1".
    struct Unit {
        const char* code;
        const char* name;
        const char* parent;
        int level;
    } units[] = {
        {"1", "公司", nullptr, 1},
        {"101", "技术部", "1", 2},
        {"10101", "研发科", "101", 3},
        {"1010101", "软件工程师", "10101", 9},
    };
    // The top unit has no parent, so PARENTUNIT gets a null value typed as QString rather than an
    // empty text.
    for (const Unit& u : units)
        conn.exec(QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                                 "values (?, ?, ?, ?)"),
                  {QString::fromLatin1(u.code), QString::fromUtf8(u.name),
                   u.parent ? QVariant(QString::fromLatin1(u.parent))
                            : QVariant(QMetaType::fromType<QString>()),
                   u.level});
}

// Every row is keyed on EMPID 501. ORGANIZATION '10101' and JOBID '1010101' refer to units
// inserted by addOrganisation.
void addDemoPerson(Connection& conn) {
    // The two placeholders take the birthday and the state date, each as a date-time at the start
    // of that day.
    conn.exec(
        QStringLiteral("insert into jc_employee (EMPID, NAME, GENDER, BIRTHDAY, STATE, STATEDATE, "
                       "ORGANIZATION, JOBID, EMPLOYEECARD, OFFICETEL, IDENTIFYNUM, LIVEPLACE, "
                       "ADDRESS, TELEPHONE, MOBILEPHONE, EMAIL, DEGREESCHOOL, RESUME, SPECIALTY, "
                       "TRYDAYS, STATURE, DRESSMEMO) values (501, '王晓明', '男', ?, 1, ?, "
                       "'10101', '1010101', 'A0501', '010-62345678', '110105198503071234', "
                       "'北京市海淀区', '北京市海淀区中关村大街1号', '62345678', '13800138000', "
                       "'wangxm@example.com', '清华大学', '2007-2012 研发科软件工程师', "
                       "'数据库设计', 90, '175', '冬装两套')"),
        {QDate(1985, 3, 7).startOfDay(), QDate(2024, 3, 1).startOfDay()});
    conn.exec(
        QStringLiteral("insert into JC_PROPERTY (EMPID, ISEXPERT, ISMENTOR, ISABILITY, "
                       "ISVENTURECAPITAL, ISININSTITUTE, ISTRAIN) values "
                       "(501, '是', '否', '是', '否', '是', '否')"));
    // Two differently coloured portraits, so the photo and the identity photo can be told apart in
    // the pictures.
    conn.exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID, PHOTO, IDENTITYPHOTO) "
                             "values (501, ?, ?)"),
              {portrait(QColor(70, 110, 160), QStringLiteral("照片")),
               portrait(QColor(160, 110, 70), QStringLiteral("身份证"))});
    conn.exec(QStringLiteral("insert into JC_EDUCATE (ID, EMPID, GRADUATESCHOOL, DEGREEDATE, "
                             "AFTEREDUCATION, MEMO) values (1, 501, '清华大学', ?, '否', '本科')"),
              {QDate(2007, 7, 1).startOfDay()});
    conn.exec(
        QStringLiteral("insert into JC_URGENCYLINKMAN (ID, EMPID, URGENCYLINKMAN, "
                       "TELEPHONE, MOBILEPHONE, ADDRESS) values (1, 501, '王父', "
                       "'62340000', '13900139000', '北京市海淀区')"));
    // A user table is created and then registered in JC_EMPLOYEETABLES with ISUSED '1', so the
    // window has one entry in its user-table list.
    conn.exec(
        QStringLiteral("create table JC_EXEMP1 (EMPID NUMERIC(10) NOT NULL, "
                       "COL_CERT varchar(40), COL_DATE varchar(20))"));
    conn.exec(QStringLiteral("insert into JC_EXEMP1 values (501, '软件设计师', '2015-05')"));
    conn.exec(
        QStringLiteral("insert into JC_EMPLOYEETABLES (TABLENAME, DES, ISUSED) values "
                       "('JC_EXEMP1', '资格证书', '1')"));
}

// Pending events are processed first, so a section switch or resize is laid out before the widget
// is grabbed. The file path goes to stdout on success and to stderr on failure.
bool save(QWidget& w, const QString& file) {
    QCoreApplication::processEvents();
    if (w.grab().toImage().save(file)) {
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(file)));
    return false;
}

// Writes the pictures into dir; false (with a line on stderr) when one is missing.
bool render(const QString& dir) {
    test::TestDb db(test::Backend::Sqlite, true);
    addOrganisation(db.conn());
    addDemoPerson(db.conn());
    // Locals are destroyed in reverse order (close, hub, host, db), so the host goes before the
    // database connection it runs on.
    test::TestHost host(db.conn());
    hub::TVavavaRoriDM hub(nullptr, host.mainApp());
    hub.RegAll();

    // The QPointer turns null if the window is deleted elsewhere. Deleting a null pointer in Close
    // then does nothing.
    QPointer<TVavavaRorirInput> window = hub::TPersonMDIChildTemplate::Create<TVavavaRorirInput>();
    // The window goes before the hub it was opened through.
    struct Close {
        QPointer<TVavavaRorirInput>& w;
        ~Close() { delete w.data(); }
    } close{window};
    TVavavaRorirInput& w = *window;
    w.resize(1280, 820);
    if (!w.PersonChanged(501)) {
        std::fprintf(stderr, "the demo person does not show\n");
        return false;
    }
    // Selects row 0 of the user-table list (the only registered table, JC_EXEMP1) and shows it, so
    // its section has content in the picture.
    w.userTableList()->setCurrentIndex(w.userTableList()->model()->index(0, 0));
    w.ShowUserTable(0);

    bool ok = true;
    // Files are numbered from 1 (section1.png, section2.png, …). Because save is the left operand
    // of &&, every section is still written after an earlier failure.
    for (int i = 0; i < w.sections()->count(); ++i) {
        w.sections()->setCurrentIndex(i);
        ok = save(w, QStringLiteral("%1/section%2.png").arg(dir).arg(i + 1)) && ok;
    }
    // Events are processed after the trigger so the probation window can appear before it is
    // checked.
    w.actTryDays->trigger();
    QCoreApplication::processEvents();
    if (!w.probationWindow()) {
        std::fprintf(stderr, "the probation window does not open\n");
        return false;
    }
    return save(*w.probationWindow(), dir + QStringLiteral("/probation.png")) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen rendering is used only when the variable is empty, so a platform given in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // More than one argument, or one starting with '-', prints the usage and exits with 2.
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: vv_render_person_window [OUTPUT_FOLDER]\n");
        return 2;
    }
    // A relative folder is resolved against the current folder. mkpath also succeeds when the
    // folder already exists.
    const QString dir =
        QDir(args.size() == 2 ? args[1] : QStringLiteral("person_window")).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(QDir::toNativeSeparators(dir)));
        return 1;
    }
    // An exception escaping render is reported on stderr and gives exit code 1, the same as a
    // missing picture.
    try {
        return render(dir) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
