#pragma once

namespace vv::host {

// How the quick search is described. qsByStrRes: one text of lines separated by CR
// ("\r"; "\n" and "\r\n" also do):
//   line 1   the statement that lists the rows;
//   line 2   the key column, whose value is returned;
//   further  "COLUMN=caption" for each column shown, in order ("COLUMN" alone is captioned
//            with its own name); empty lines are skipped.
// For example "Select * From JC_EXPINFOR \rID\rEXPNAME=条件名称\r".
// The search itself: IHostServices::CreateQSFrm.
enum TQuickSearchStyle { qsByStrRes };

}  // namespace vv::host
