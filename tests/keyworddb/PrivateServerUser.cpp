// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for one running Lumora that uses the private server: it makes
// sure the server runs, prints "bereit" and the server's process number, and
// holds its claim until its standard input ends or it is killed.
#include "PrivateServer.h"

#include <QCoreApplication>
#include <QFile>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    lumora::PrivateServer server(lumora::DefaultPrivateServerPlaces());
    const QString problem = server.ensureRunning();
    if (!problem.isEmpty()) {
        std::cout << problem.toStdString() << std::endl;
        return 1;
    }
    QFile pid(server.places().runtimeFolder + QStringLiteral("/mariadb.pid"));
    pid.open(QIODevice::ReadOnly);
    std::cout << "bereit " << pid.readAll().trimmed().toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
