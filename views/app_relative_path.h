// A path as the operator reads it in a report: relative to the program's folder when inside it.
#pragma once

#include <QString>

/* path relative to baseDir; only the file name when it lies outside baseDir. */
QString relativePathIn(const QString &baseDir, const QString &path);

/* The same relative to the folder of the program's executable. */
QString appRelativePath(const QString &path);
