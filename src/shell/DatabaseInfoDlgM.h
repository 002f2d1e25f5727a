#pragma once
#include <QDialog>

// "Datenbank-Info": where the open database lies and how many rows its
// eight tables hold.
class TDatabaseInfoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDatabaseInfoDlg(QWidget *parent = nullptr);
};
