#pragma once
// A signed-in demo lab and its workbench: every box answered by script, the
// clinics kept in a temporary folder (there for the test's own files too),
// and the workbench built once what the test puts in the database first is
// in, then shown.
#include "frmProducts.h"
#include "mduHospital.h"
#include "tsDemoDatabase.h"
#include "tsMessages.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

struct WorkbenchSession {
    enum class Shown { Yes, No };
    ScriptedMessages boxes;
    DemoDatabase db;
    QTemporaryDir dir;
    QSettings hospitals{dir.filePath(QStringLiteral("hospitals.ini")), QSettings::IniFormat};
    std::unique_ptr<frmProducts> f;

    explicit WorkbenchSession(const std::function<void()>& before = {}, Shown shown = Shown::Yes) {
        SetHospitalStore(&hospitals);
        QVERIFY2(db.signIn(), "the demo lab could not sign in");
        if (before)
            before();
        f = std::make_unique<frmProducts>();
        if (shown == Shown::Yes) {
            f->show();
            QVERIFY2(QTest::qWaitForWindowExposed(f.get()), "the workbench was never shown");
        }
    }
    ~WorkbenchSession() {
        f.reset();
        SetHospitalStore(nullptr);
    }
    WorkbenchSession(const WorkbenchSession&) = delete;
    WorkbenchSession& operator=(const WorkbenchSession&) = delete;

    // A single value read directly from the database file.
    QVariant scalar(const QString& sql) const { return db.scalar(sql); }
};
