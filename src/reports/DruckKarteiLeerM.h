#pragma once
#include "reports/DruckKarteiblatt.h"

#include <QWidget>

#include <functional>

class QPushButton;
class TPreview2;

// "Leeres Karteiblatt drucken": no person list, no page range, no text
// file; the preview and the printer are always at hand.
class TDruckKarteiLeerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TDruckKarteiLeerWindow(QWidget *parent = nullptr);
    ~TDruckKarteiLeerWindow() override;
    bool running() const { return m_running; }

    std::function<void(TPreview2 &)> showPreview;
    std::function<void(TPreview2 &)> printPreview;

public slots:
    void VorschauBtnClick();
    void DruckenBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool compose(TPreview2 &preview);

    TDruckKarteiLeer m_report;
    bool m_running = false;
    QPushButton *m_vorschauBtn = nullptr;
    QPushButton *m_druckenBtn = nullptr;
    QPushButton *m_rButton1 = nullptr;
};
