// Renders the person window offscreen with a demo person and writes a PNG of each section
// into the build folder (person_window/), so that anyone can look at what a clerk sees.

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "employee/ProbationDaysPanel.h"
#include "employee/Vavavaroririnputfrm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>

using namespace vv;
using employee::TVavavaRorirInput;

namespace {

// Each test builds the hub with RegAll before any data is inserted, and keeps the window in
// window_ so that TearDown can delete it even when an assertion ends the test body early.
class PersonWindowRender : public test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        makeHub().RegAll();
    }
    void TearDown() override {
        // window_ is a QPointer, so if the window has already been destroyed it reads as null and
        // this delete does nothing.
        delete window_.data();
        HubTest::TearDown();
    }

    // Builds a 240×320 image in memory, filled with one colour and with white text in the centre,
    // and returns it encoded as PNG bytes so that it can be bound as a photo blob.
    static QByteArray portrait(const QColor& colour, const QString& text) {
        QImage image(240, 320, QImage::Format_RGB32);
        image.fill(colour);
        QPainter p(&image);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, text);
        // The painter is ended before the image is saved, so all drawing is finished in the bytes
        // written.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Inserts person 501 with state 1 and 90 TRYDAYS, with the birthday and state date bound as
    // parameters. It adds one row each in JC_PROPERTY, JC_PERSONPHOTO (two different portraits),
    // JC_EDUCATE and JC_URGENCYLINKMAN. It also creates JC_EXEMP1 with a row for 501 and lists it
    // as used in JC_EMPLOYEETABLES.
    void addDemoPerson() {
        conn().exec(
            QStringLiteral(
                "insert into jc_employee (EMPID, NAME, GENDER, BIRTHDAY, STATE, STATEDATE, "
                "ORGANIZATION, JOBID, EMPLOYEECARD, OFFICETEL, IDENTIFYNUM, LIVEPLACE, "
                "ADDRESS, TELEPHONE, MOBILEPHONE, EMAIL, DEGREESCHOOL, RESUME, SPECIALTY, "
                "TRYDAYS, STATURE, DRESSMEMO) values (501, '王晓明', '男', ?, 1, ?, '10101', "
                "'1010101', 'A0501', '010-62345678', '110105198503071234', "
                "'北京市海淀区', '北京市海淀区中关村大街1号', '62345678', '13800138000', "
                "'wangxm@example.com', '清华大学', '2007-2012 研发科软件工程师', "
                "'数据库设计', 90, '175', '冬装两套')"),
            {QDate(1985, 3, 7).startOfDay(), QDate(2024, 3, 1).startOfDay()});
        conn().exec(
            QStringLiteral("insert into JC_PROPERTY (EMPID, ISEXPERT, ISMENTOR, ISABILITY, "
                           "ISVENTURECAPITAL, ISININSTITUTE, ISTRAIN) values "
                           "(501, '是', '否', '是', '否', '是', '否')"));
        conn().exec(QStringLiteral("insert into JC_PERSONPHOTO (EMPID, PHOTO, IDENTITYPHOTO) "
                                   "values (501, ?, ?)"),
                    {portrait(QColor(70, 110, 160), QStringLiteral("照片")),
                     portrait(QColor(160, 110, 70), QStringLiteral("身份证"))});
        conn().exec(QStringLiteral("insert into JC_EDUCATE (ID, EMPID, GRADUATESCHOOL, DEGREEDATE, "
                                   "AFTEREDUCATION, MEMO) values (1, 501, '清华大学', ?, '否', "
                                   "'本科')"),
                    {QDate(2007, 7, 1).startOfDay()});
        conn().exec(
            QStringLiteral("insert into JC_URGENCYLINKMAN (ID, EMPID, URGENCYLINKMAN, "
                           "TELEPHONE, MOBILEPHONE, ADDRESS) values (1, 501, '王父', "
                           "'62340000', '13900139000', '北京市海淀区')"));
        conn().exec(
            QStringLiteral("create table JC_EXEMP1 (EMPID NUMERIC(10) NOT NULL, "
                           "COL_CERT varchar(40), COL_DATE varchar(20))"));
        conn().exec(QStringLiteral("insert into JC_EXEMP1 values (501, '软件设计师', '2015-05')"));
        conn().exec(
            QStringLiteral("insert into JC_EMPLOYEETABLES (TABLENAME, DES, ISUSED) values "
                           "('JC_EXEMP1', '资格证书', '1')"));
    }

    QPointer<TVavavaRorirInput> window_;
};

}  // namespace

TEST_P(PersonWindowRender, WritesAPictureOfEachSection) {
    addDemoPerson();
    // The window is created without a parent; only the fixture's QPointer and TearDown end its
    // life.
    window_ = hub::TPersonMDIChildTemplate::Create<TVavavaRorirInput>(nullptr);
    TVavavaRorirInput& w = *window_;
    // A fixed size gives every picture the same dimensions from run to run.
    w.resize(1280, 820);
    ASSERT_TRUE(w.PersonChanged(501));
    // Makes the first entry of the user-table list current before ShowUserTable(0), so that
    // section has content when it is photographed.
    w.userTableList()->setCurrentIndex(w.userTableList()->model()->index(0, 0));
    w.ShowUserTable(0);

    // The pictures go beside the test executable; mkpath also succeeds when the folder already
    // exists.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/person_window");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Nine sections are expected, and the files are numbered from 1, section1.png through
    // section9.png.
    ASSERT_EQ(w.sections()->count(), 9);
    for (int i = 0; i < w.sections()->count(); ++i) {
        w.sections()->setCurrentIndex(i);
        // Processing events lets the newly shown tab lay itself out and paint before grab()
        // renders it.
        QCoreApplication::processEvents();
        const QImage shot = w.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QString file = QStringLiteral("%1/section%2.png").arg(dir).arg(i + 1);
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
    // The probation window only appears after the triggered action's events are processed.
    w.actTryDays->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.probationWindow());
    EXPECT_TRUE(w.probationPanel()->isEditable());  // the demo person is on probation
    EXPECT_TRUE(w.probationWindow()->grab().toImage().save(dir + QStringLiteral("/probation.png")));
}

// Instantiates the parameterised test for each database backend.
VV_INSTANTIATE_BACKENDS(PersonWindowRender);
