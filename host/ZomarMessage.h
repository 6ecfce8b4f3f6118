#pragma once

#include <QString>
#include <memory>

namespace vv {
class Connection;
}

namespace vv::host {

// Host messages to other modules (types 7301-7306: probation, regular, retirement,
// resignation, other leaving, transfer).
class TZomarMessage {
public:
    virtual ~TZomarMessage() = default;
    // Does the host already hold a message of this type about this record?
    virtual bool MessageExist(int type, int otherId) = 0;
    virtual void CreateZomarMessage(int type, const QString& content, int otherId, int empId) = 0;
};

}  // namespace vv::host
