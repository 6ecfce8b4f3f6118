#pragma once

#include <QAction>
#include <QPointer>
#include <functional>

class QStackedWidget;
class QTabWidget;

namespace vv::hub {

// Commands that walk a page control (a QTabWidget or a QStackedWidget) as a step-by-step
// guide. They follow the page control: the caption and enabled state are brought up to date
// whenever the page changes (UpdateTarget), and triggering runs ExecuteTarget. Without a page
// control they do nothing.
class TGuideBtnAction : public QAction {
    Q_OBJECT
public:
    explicit TGuideBtnAction(QObject* parent = nullptr);

    void SetPageControl(QTabWidget* pages);
    void SetPageControl(QStackedWidget* pages);

    bool HandlesTarget() const { return pages_ != nullptr; }
    virtual void ExecuteTarget() = 0;
    virtual void UpdateTarget() = 0;

protected:
    int pageIndex() const;
    int pageCount() const;
    void setPageIndex(int index);

private:
    void attach(QWidget* pages);

    QPointer<QWidget> pages_;
};

// Next: moves to the next page; on the last page it shows the finish caption and runs
// OnFinish instead.
class TGuideNextBtnActn : public TGuideBtnAction {
    Q_OBJECT
public:
    explicit TGuideNextBtnActn(QObject* parent = nullptr);

    void SetNextCaption(const QString& caption);
    void SetFinishCaption(const QString& caption);
    void SetOnFinish(std::function<void()> onFinish) { onFinish_ = std::move(onFinish); }

    void ExecuteTarget() override;
    void UpdateTarget() override;

private:
    bool onLastPage() const;

    QString next_ = QStringLiteral("下一步(&N)");
    QString finish_ = QStringLiteral("结束(&F)");
    std::function<void()> onFinish_;
};

// Previous: moves to the previous page; disabled on the first page.
class TGuidePriorBtnActn : public TGuideBtnAction {
    Q_OBJECT
public:
    explicit TGuidePriorBtnActn(QObject* parent = nullptr);

    void ExecuteTarget() override;
    void UpdateTarget() override;

private:
    QString prior_ = QStringLiteral("上一步(&P)");
};

}  // namespace vv::hub
