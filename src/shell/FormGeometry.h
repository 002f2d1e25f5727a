#pragma once
#include <QString>

#include <optional>

// The size and position of a window class between program runs, in the
// user's settings (QSettings "Kinlore"/"Kinlore", group "Forms"): four
// integers per class, class name + "_width", "_height", "_top", "_left".
struct TFormGeometry
{
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> top;
    std::optional<int> left;
};

// Reads what is stored for `className`; a value that is missing (or not a
// number) stays empty, so the window keeps its designed value.
TFormGeometry readFormGeometry(const QString &className);
// Writes all four values. Does nothing while a restore is running, so that
// the moves and resizes of restoring never overwrite the stored values.
void writeFormGeometry(const QString &className, int width, int height, int top, int left);

// Suppresses writeFormGeometry for its lifetime.
class TGeometryRestoreGuard
{
public:
    TGeometryRestoreGuard();
    ~TGeometryRestoreGuard();
    TGeometryRestoreGuard(const TGeometryRestoreGuard &) = delete;
    TGeometryRestoreGuard &operator=(const TGeometryRestoreGuard &) = delete;
};
