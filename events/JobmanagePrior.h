#pragma once

#include "common/HistoryEditor.h"

namespace vv::events {

// 岗位变动编辑窗口: the modal editor of one person's JC_JOB rows, opened from the job
// window's history text. Rows are corrected as they are: no checks, and the person's record
// is not updated. The host hears of every stored and deleted row (record kind 1).
class TJobManagePrior : public common::THistoryEditor {
    Q_OBJECT
public:
    explicit TJobManagePrior(common::IWindowContext& context, QWidget* parent = nullptr);

    Dataset& aqJob() const { return query(); }
};

}  // namespace vv::events
