#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <vector>

namespace quelvara::testing {

// A stand-in terminal, the only program on PATH while it lives: a script that writes down its
// soft open-file limit, its argument count and its parent's pid.
class FakeTerminal {
public:
    FakeTerminal() : path_(qgetenv("PATH")) {
        QDir().mkpath(root_.filePath(QStringLiteral("bin")));
        QFile script(program());
        if (script.open(QIODevice::WriteOnly)) {
            script.write(QStringLiteral("#!/bin/sh\necho \"$(ulimit -Sn) $# $PPID\" > '%1.part' && "
                                        "/bin/mv '%1.part' '%1'\n")
                             .arg(seenFile())
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", root_.filePath(QStringLiteral("bin")).toUtf8());
    }
    ~FakeTerminal() { qputenv("PATH", path_); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    QString program() const { return root_.filePath(QStringLiteral("bin/x-terminal-emulator")); }
    QString missingProgram() const { return root_.filePath(QStringLiteral("bin/missing")); }

    // What the next start writes down; empty when none came within 10 s.
    std::vector<std::string> seen() {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(seenFile()) && timer.elapsed() < 10000) QThread::msleep(10);
        QFile file(seenFile());
        std::vector<std::string> fields;
        if (!file.open(QIODevice::ReadOnly)) return fields;
        for (const QString& field : QString::fromUtf8(file.readAll()).simplified().split(QLatin1Char(' '))) {
            fields.push_back(field.toStdString());
        }
        file.remove();
        return fields;
    }

private:
    QString seenFile() const { return root_.filePath(QStringLiteral("seen")); }

    QTemporaryDir root_;
    QByteArray path_;
};

}  // namespace quelvara::testing
