#pragma once
#include "reports/DruckEinstellungen.h"

#include <QDialog>

#include <functional>
#include <optional>

class QSpinBox;
class QTabWidget;
class TConfiguration;

// "Druck Einstellungen": the modal dialog over every setting of the printed
// reports and the web pages (pages by TDruckPage). It moves values between
// its controls and a TDruckEinstellungen; a change on a page sets that
// page's flag. "&Speichern" takes the values over and writes the print
// sections and the option list of the configuration file; "&Verwenden" takes
// them over in memory only; "&Weiter" takes nothing over.
class TDruckEinstellungenDlg : public QDialog
{
    Q_OBJECT
public:
    TDruckEinstellungenDlg(TConfiguration &config, TDruckPage firstPage = pgAllgemein, QWidget *parent = nullptr);
    ~TDruckEinstellungenDlg() override;

    QTabWidget *pages() const { return m_pages; }
    const TDruckEinstellungen &settings() const { return m_settings; }

    // The font dialog of "Setzen ..."; a seam for tests. nullopt: cancelled.
    std::function<std::optional<QFont>(const QFont &current)> chooseFont;

public slots:
    void SpeichernBtnClick();
    void VerwendenBtnClick();

private:
    QWidget *generalPage();
    QWidget *cardPage();
    QWidget *personListPage();
    QWidget *treeListPage();
    QWidget *generalListPage();
    QWidget *registerPage();
    QWidget *albumPage();
    QWidget *webPage();
    QWidget *webSubPage();
    QWidget *ofbSubPage();

    // Controls bound to a field of the settings; each change sets `page`'s flag.
    QWidget *fontBox(const QString &caption, const QString &sample, TIniFont &font, TDruckPage page);
    QSpinBox *spin(const QString &name, const TSpinRange &range, int &value, TDruckPage page);
    QWidget *check(const QString &name, const QString &caption, bool &value, TDruckPage page, bool inverted = false);
    QWidget *picker(TDruckPage page, const QString &caption);
    void changed(TDruckPage page) { m_settings.changed.set(size_t(page)); }

    TConfiguration &m_config;
    TDruckEinstellungen m_settings;
    QTabWidget *m_pages = nullptr;
};
