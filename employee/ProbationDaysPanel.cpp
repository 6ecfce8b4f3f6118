/*
 * Builds a small frame with two editors bound to the person dataset's TRYDAYS and STATEDATE fields
 * and a default button that re-emits its click as confirmed. updateEditable runs once at
 * construction and again whenever the dataset opens, scrolls to another row or changes its STATE
 * field. As a result, whether the editors can be changed always follows the state of the current
 * person row.
 */
#include "employee/ProbationDaysPanel.h"

#include "dataset/Dataset.h"
#include "host/FormatGridEdit.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vv::employee {

ProbationDaysPanel::ProbationDaysPanel(Dataset& person, QWidget* parent)
    : QFrame(parent),
      person_(person),
      tryDays_(new QSpinBox(this)),
      stateDate_(new DateEdit(this)),
      confirm_(new QPushButton(QStringLiteral("确定(&O)"), this)) {
    setObjectName(QStringLiteral("ProbationDaysPanel"));
    setWindowTitle(QStringLiteral("试用天数"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    auto* daysLabel = new QLabel(QStringLiteral("试用期（天）："), this);
    auto* dateLabel = new QLabel(QStringLiteral("当前状态日期："), this);
    daysLabel->setBuddy(tryDays_);
    dateLabel->setBuddy(stateDate_);
    grid->addWidget(daysLabel, 0, 0);
    grid->addWidget(tryDays_, 0, 1);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(stateDate_, 1, 1);
    auto* note = new QLabel(QStringLiteral("  注意：只有人员处于试用状态时才可修改"), this);
    note->setStyleSheet(QStringLiteral("color: #a00000"));
    grid->addWidget(note, 2, 0, 1, 2);
    grid->addWidget(confirm_, 3, 1, Qt::AlignRight);
    confirm_->setDefault(true);

    bindSpin(tryDays_, person, QStringLiteral("TRYDAYS"), {0, 3650, 1, 0});
    bindDate(stateDate_, person, QStringLiteral("STATEDATE"));
    connect(confirm_, &QPushButton::clicked, this, &ProbationDaysPanel::confirmed);
    // Only a change of STATE can change editability, so edits to any other field are ignored here.
    connect(&person, &Dataset::fieldChanged, this, [this](const QString& name) {
        if (name == QLatin1String("STATE"))
            updateEditable();
    });
    connect(&person, &Dataset::afterScroll, this, &ProbationDaysPanel::updateEditable);
    connect(&person, &Dataset::afterOpen, this, &ProbationDaysPanel::updateEditable);
    updateEditable();
}

void ProbationDaysPanel::updateEditable() {
    // A closed dataset or one with no current row (recNo below zero) yields an invalid Field,
    // which makes the panel read-only.
    const bool hasRow = person_.isOpen() && person_.recNo() >= 0;
    const Field state = hasRow ? person_.field(QStringLiteral("STATE")) : Field();
    // A null STATE or any code other than kProbationState makes the panel read-only; for example,
    // state 2 gives read-only and state 1 gives editable.
    editable_ = state.isValid() && !state.isNull() && state.asInt() == kProbationState;
    // An empty style sheet restores the editors' normal look; read-only uses the host's BGR
    // read-only colour converted to a colour name.
    const QString look = editable_ ? QString()
                                   : QStringLiteral("background-color: %1")
                                         .arg(host::ColorFromBGR(host::kReadOnlyColorBGR).name());
    tryDays_->setReadOnly(!editable_);
    stateDate_->setReadOnly(!editable_);
    tryDays_->setStyleSheet(look);
    stateDate_->setStyleSheet(look);
}

}  // namespace vv::employee
