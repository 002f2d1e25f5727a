#include "base/UserInterface.h"

TUserInterface::~TUserInterface() = default;

namespace {

class TQuietUserInterface final : public TUserInterface
{
public:
    TAnswer ask(const QString &, int, TAnswer defaultAnswer) override { return defaultAnswer; }
    void errorBox(const QString &) override {}
    void warningBox(const QString &) override {}
    void informationBox(const QString &) override {}
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void logMessage(const QString &) override {}
    void showStatus(const QString &) override {}
    void beginProgress(const QString &, qint64) override {}
    bool stepProgress(qint64) override { return true; }
    void endProgress() override {}
};

TQuietUserInterface g_quiet;
TUserInterface *g_current = &g_quiet;

} // namespace

TUserInterface &userInterface()
{
    return *g_current;
}

void setUserInterface(TUserInterface *ui)
{
    g_current = ui ? ui : &g_quiet;
}
