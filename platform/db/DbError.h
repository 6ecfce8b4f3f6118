#pragma once

#include <QString>
#include <stdexcept>

namespace vv {

// Any failure of the database layer. what() is the database's own message, so the
// host's error display can show exactly what the server said.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), message_(message), statement_(statement) {}

    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    QString statement_;
};

}  // namespace vv
