// The word-list download: one blocking GET on Qt Network into a temporary file beside the
// target, which takes the target's place only when everything arrived.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include "platform/qt_platform.h"

namespace rasterbok {
namespace {

constexpr int TransferTimeoutMs = 60000;  // no byte for a minute: the download has failed

bool IsAcceptedScheme(const QString& scheme) {
  return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("file");
}

}  // namespace

DownloadResult DownloadToFile(const std::string& address, const std::filesystem::path& target) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || !IsAcceptedScheme(url.scheme().toLower())) {
    return {false, "not an https:, http: or file: address: " + address};
  }
  QSaveFile out(QString::fromStdString(target.string()));
  if (!out.open(QIODevice::WriteOnly)) {
    return {false, "cannot write " + target.string() + ": " + out.errorString().toStdString()};
  }

  QNetworkAccessManager network;
  // Redirects are followed, but never from https: to http:. Certificates are checked by Qt
  // Network's defaults: an SSL error ends the request.
  network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  network.setTransferTimeout(TransferTimeoutMs);
  QNetworkRequest request(url);
  QNetworkReply* reply = network.get(request);
  std::string writeError;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    const QByteArray chunk = reply->readAll();
    if (writeError.empty() && out.write(chunk) != chunk.size()) {
      writeError = out.errorString().toStdString();
      reply->abort();
    }
  });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  const QByteArray rest = reply->readAll();
  if (writeError.empty() && out.write(rest) != rest.size()) writeError = out.errorString().toStdString();
  DownloadResult result;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!writeError.empty()) {
    result.error = "cannot write " + target.string() + ": " + writeError;
  } else if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString().toStdString();
  } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
    result.error = "HTTP status " + std::to_string(status.toInt());
  } else if (!out.commit()) {
    result.error = "cannot write " + target.string() + ": " + out.errorString().toStdString();
  } else {
    result.ok = true;
  }
  reply->deleteLater();
  if (!result.ok) out.cancelWriting();
  return result;
}

}  // namespace rasterbok
