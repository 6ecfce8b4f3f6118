/*
 * Returns the message of a DbError or DatasetError when the exception is one; otherwise returns
 * what() read as UTF-8.
 */
#include "util/ErrorText.h"

#include "dataset/DatasetTypes.h"
#include "db/DbError.h"

namespace vv {

QString ErrorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (const auto* ds = dynamic_cast<const DatasetError*>(&e))
        return ds->message();
    return QString::fromUtf8(e.what());
}

}  // namespace vv
