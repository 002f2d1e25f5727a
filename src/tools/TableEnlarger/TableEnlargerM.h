#pragma once
// The window of TableEnlarger: moves TEnlargerModel's state into its
// controls and the user's picks back; the work is the model's.
#include "tools/TableEnlarger/EnlargerModel.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class TTableEnlarger : public QMainWindow
{
    Q_OBJECT
public:
    explicit TTableEnlarger(QWidget *parent = nullptr);

    TEnlargerModel &model() { return m_model; }
    // The file dialog and the error box, replaceable by tests: the chooser
    // returns the picked file or an empty text for Cancel.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    void setErrorSink(std::function<void(const QString &)> sink) { m_showError = std::move(sink); }

    void OpenItemClick();
    void CloseItemClick();
    void RestructItemClick();
    void RefreshItemClick();

private:
    void buildMenus();
    void buildControls();
    void showModel();
    static void fillCombo(QComboBox *combo, const QStringList &items, int index);

    TEnlargerModel m_model;
    std::function<QString()> m_chooseFile;
    std::function<void(const QString &)> m_showError;
    bool m_showing = false;   // showModel() fills the lists: not a pick

    QAction *m_restructAction = nullptr;
    QAction *m_refreshAction = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_vLbl = nullptr;
    QLabel *m_bsLbl = nullptr;
    QLabel *m_sizeLbl = nullptr;
    QLabel *m_siLbl = nullptr;
    QComboBox *m_vCombo = nullptr;
    QComboBox *m_bsCombo = nullptr;
    QComboBox *m_siCombo = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};
