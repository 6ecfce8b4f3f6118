/*
 * Shows one person's contracts and attachment agreements as read-only text. The constructor
 * prepares three queries on the context's connection, each taking the person's id as :EmpID.
 * OpenFor binds that id and opens them. ReFreshMemo then reads the open rows into a HistoryMemo,
 * runs one clause query per contract and puts the result into meContract, which MemoText reads
 * back.
 */
#include "events/SearchContractFrm.h"

#include "common/HistoryMemo.h"
#include "common/ReferenceNames.h"
#include "common/WindowContext.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vv::events {

using common::HistoryMemo;
using common::ReferenceNames;

namespace {

// Only rows whose EXECFLAG, trimmed, equals this text get their detail lines; rows with any other
// flag are skipped.
const QString kPerforming = QStringLiteral("执行良好");

}  // namespace

TSearchContractFrm::TSearchContractFrm(common::IWindowContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("SearchContractFrm"));
    setWindowTitle(QStringLiteral("查看合同及附件信息"));
    Connection& conn = context.ADOConn();
    // The queries are only prepared here; nothing is read until OpenFor.
    contracts_ = new Dataset(conn, this);
    contracts_->setObjectName(QStringLiteral("aqContract"));
    contracts_->setSql(QStringLiteral("Select *  from HT_CONTRACT \nWhere EmpID=:EmpID"));
    affixes_ = new Dataset(conn, this);
    affixes_->setObjectName(QStringLiteral("aqAffix"));
    affixes_->setSql(QStringLiteral("Select * from HT_AFFIX\nWhere EmpID=:EmpID"));
    person_ = new Dataset(conn, this);
    person_->setObjectName(QStringLiteral("aqPerson"));
    person_->setSql(
        QStringLiteral("select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,\n"
                       "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL\n"
                       "from JC_EMPLOYEE\nWHERE EmpID = :EmpID"));

    meContract = new QPlainTextEdit(this);
    meContract->setObjectName(QStringLiteral("meContract"));
    // The text is built by ReFreshMemo, not typed by the user.
    meContract->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(meContract);
    resize(560, 420);
}

TSearchContractFrm::~TSearchContractFrm() = default;

void TSearchContractFrm::OpenFor(int empId) {
    // Each dataset is closed before its parameter changes, so reopening runs the query for the new
    // person; all three are open before the text is built.
    for (Dataset* ds : {contracts_, affixes_, person_}) {
        ds->close();
        ds->setParam(QStringLiteral("EmpID"), empId);
        ds->open();
    }
    ReFreshMemo();
}

void TSearchContractFrm::ReFreshMemo() {
    // Without open contracts and a person row with an EMPID, the text is left as it was, so an id
    // with no JC_EMPLOYEE row shows nothing new. The attachments are not checked here; their
    // section handles a closed dataset itself.
    if (!contracts_->isOpen() || !person_->isOpen() || person_->isEmpty() ||
        person_->field(QStringLiteral("EMPID")).isNull())
        return;
    const ReferenceNames names(context_);
    HistoryMemo memo;
    memo.add(QStringLiteral("合同信息共（有%d条）"), contracts_->recordCount());
    memo.add(
        QStringLiteral("机构:%s ,职员:%s ,职务:%s \r\n"),
        QVariantList{names.unitName(person_->field(QStringLiteral("ORGANIZATION")).value()),
                     person_->field(QStringLiteral("NAME")).value(),
                     names.positionName(person_->field(QStringLiteral("CADRETITLE")).value())});

    // Reads a column of the given row by name, looking up its index on each call.
    auto at = [](const Dataset* ds, int row, const char* field) {
        return ds->valueAt(row, ds->fieldIndex(QString::fromLatin1(field)));
    };
    // E.g. three contracts, of which one is performing, give one detail block, three clause
    // queries and three separator lines.
    for (int r = 0; r < contracts_->recordCount(); ++r) {
        if (ReferenceNames::text(at(contracts_, r, "EXECFLAG")).trimmed() == kPerforming) {
            memo.add(QStringLiteral("合同编号：%s；"), at(contracts_, r, "NOS"));
            memo.add(QStringLiteral("签订合同时所在单位：%s；"),
                     names.unitName(at(contracts_, r, "ORGANIZATION")));
            memo.add(QStringLiteral("合同性质：%s；"), at(contracts_, r, "PROPERTY"));
            memo.add(QStringLiteral("合同开始时间：%s；"),
                     ReferenceNames::dateText(at(contracts_, r, "BEGINDATE")));
            memo.add(QStringLiteral("合同终止时间：%s；"),
                     ReferenceNames::dateText(at(contracts_, r, "ENDDATE")));
            memo.add(QStringLiteral("合同执行标志：%s；"), at(contracts_, r, "EXECFLAG"));
        }
        // Every contract lists its clauses, whatever its flag.
        QSqlQuery items = context_.ADOConn().select(
            QStringLiteral("Select CONTEXT from HT_ITEMS Where CONTRACTID=? order by ID"),
            {at(contracts_, r, "CONTRACTID")});
        // Clauses come in ID order; a contract without clauses adds no clause line.
        while (items.next())
            memo.add(QStringLiteral("合同条款：%s；"), items.value(0));
        memo.add(QStringLiteral("------------------------------------"));
    }

    // The heading is written even when the attachments are closed or none of them is performing.
    memo.add(QStringLiteral("附件合同"));
    if (affixes_->isOpen()) {
        for (int r = 0; r < affixes_->recordCount(); ++r) {
            if (ReferenceNames::text(at(affixes_, r, "EXECFLAG")).trimmed() != kPerforming)
                continue;
            memo.add(QStringLiteral("附件编号：%s；"), at(affixes_, r, "NOS"));
            memo.add(QStringLiteral("附件类型：%s；"), at(affixes_, r, "CONTYPE"));
            memo.add(QStringLiteral("附件起始时间：%s；"),
                     ReferenceNames::dateText(at(affixes_, r, "BEGINDATE")));
            memo.add(QStringLiteral("附件结束时间：%s；"),
                     ReferenceNames::dateText(at(affixes_, r, "ENDDATE")));
            memo.add(QStringLiteral("附件执行标志：%s；"), at(affixes_, r, "EXECFLAG"));
            memo.add(QStringLiteral("是否是高校毕业生协议：%s；"), at(affixes_, r, "ISGRADUATE"));
            memo.add(QStringLiteral("是否是反聘协议：%s；"), at(affixes_, r, "ISENGAGE"));
            memo.add(QStringLiteral("是否是赔款协议：%s；"), at(affixes_, r, "ISINDEMNITY"));
            memo.add(QStringLiteral("是否是保密协议：%s；"), at(affixes_, r, "ISSECRET"));
            memo.add(QStringLiteral("附件信息：%s；"), at(affixes_, r, "MEMO"));
        }
    }
    // The assembled lines go to the read-only editor that MemoText reads.
    memo.showIn(meContract);
}

// The editor's current text, i.e. what the last ReFreshMemo that got past its guard showed; empty
// before any.
QString TSearchContractFrm::MemoText() const {
    return meContract->toPlainText();
}

}  // namespace vv::events
