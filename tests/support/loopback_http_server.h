// A small HTTP server on 127.0.0.1 for the download tests: it serves fixed bodies by path (404
// for every other path), over plain TCP or, given a certificate, over TLS. It answers from the
// event loop of the thread that made it, which the blocking download runs.
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace rasterbok {

class LoopbackHttpServer {
 public:
  // Plain HTTP.
  LoopbackHttpServer() : server_(std::make_unique<QTcpServer>()) { Listen(); }
  // HTTPS with this certificate and key (PEM).
  LoopbackHttpServer(const QByteArray& certificatePem, const QByteArray& keyPem) {
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificatePem));
    configuration.setPrivateKey(QSslKey(keyPem, QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls->setSslConfiguration(configuration);
    server_ = std::move(tls);
    Listen();
  }

  void Serve(const QString& path, const QByteArray& body) { bodies_[path] = body; }
  quint16 Port() const { return server_->serverPort(); }
  QString Address(const QString& scheme, const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(Port()).arg(path);
  }
  int RequestCount() const { return requests_; }

 private:
  void Listen() {
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
      while (QTcpSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  void Answer(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    ++requests_;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
    pending_.remove(socket);
    const bool found = bodies_.contains(path);
    const QByteArray body = found ? bodies_.value(path) : QByteArray("not here");
    socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  "Content-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  std::unique_ptr<QTcpServer> server_;
  QMap<QString, QByteArray> bodies_;
  QMap<QTcpSocket*, QByteArray> pending_;
  int requests_ = 0;
};

}  // namespace rasterbok
