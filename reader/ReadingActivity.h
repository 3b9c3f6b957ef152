#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Watches the member's input to the reader: keys (shortcuts included), the wheel and clicks on the reader
// panel or in a window it opened (a note's window), and calls `used` for each. Pointer movement is left
// to the book views, where only movement over the page counts.
class ReadingActivity : public QObject {
public:
    ReadingActivity(QWidget &panel, std::function<void()> used, QObject *parent = nullptr);
    ~ReadingActivity() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onReader(const QWidget *widget) const;

    QPointer<QWidget> panel; // the window may take the panel down first
    std::function<void()> used;
};
