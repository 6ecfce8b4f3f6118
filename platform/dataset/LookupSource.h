#pragma once

class QObject;

namespace vv {

class Dataset;

// Every lookup field of the datasets owned by owner (and of owner itself) that read oldSet
// reads newSet from now on. Data sources and selectors the owner keeps in variables are
// re-pointed by the owner itself.
void UpdateLookupDataSet(QObject* owner, Dataset* newSet, Dataset* oldSet);

}  // namespace vv
