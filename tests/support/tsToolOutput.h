#pragma once
// The tools the tests read their files back with (pdftotext, zbarimg …),
// and where their screenshots go to be looked at.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// The tool's standard output, or a note that it did not finish in a minute.
inline QString ToolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file a screenshot of that name goes to: in $QV_SHOTS, or the
// temporary folder.
inline QString ShotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("QV_SHOTS", QDir::tempPath());
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}
