#include "dataset/LookupSource.h"

#include "dataset/Dataset.h"

namespace vv {

// Walks owner and, recursively, every Dataset under it, asking each one other than oldSet and
// newSet to move its lookup fields from oldSet to newSet; a null or identical argument does
// nothing.
void UpdateLookupDataSet(QObject* owner, Dataset* newSet, Dataset* oldSet) {
    if (!owner || !newSet || !oldSet || newSet == oldSet)
        return;
    QList<Dataset*> sets = owner->findChildren<Dataset*>();
    if (auto* self = qobject_cast<Dataset*>(owner))
        sets.prepend(self);
    for (Dataset* d : sets) {
        if (d != oldSet && d != newSet)
            d->replaceLookupSource(*oldSet, *newSet);
    }
}

}  // namespace vv
