#pragma once

#include <QString>

namespace vv::import {

class ZomarImport;

// Saves an import's settings to a ".zdi" file and restores them. Both refuse an import without
// a system connection; loading opens the stored connection and checks the source table before
// anything is restored. Errors are ZdiError with the numbered text the operator sees.
class TZomarDataImportSave {
public:
    explicit TZomarDataImportSave(ZomarImport* target) : target_(target) {}

    void SaveToFile(const QString& name);
    // A missing file is ignored (returns false).
    bool LoadFromFile(const QString& name);

private:
    void checkTarget();
    ZomarImport* target_;
};

}  // namespace vv::import
