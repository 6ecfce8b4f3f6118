#pragma once

#include <QGroupBox>

class QPlainTextEdit;

namespace vv::common {

class HistoryMemo;

// The group holding a management window's read-only history text ("历史记录",
// "岗位变动历史记录"). A click on the text emits clicked(): the windows with a history editor
// open it from there.
class THistoryMemoBox : public QGroupBox {
    Q_OBJECT
public:
    THistoryMemoBox(const QString& title, const QString& memoName, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    void showLines(const HistoryMemo& lines);
    void clear();
    QString text() const;

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* memo_;
};

}  // namespace vv::common
