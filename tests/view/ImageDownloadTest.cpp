// Downloads of web facsimiles against a small HTTP server the test runs on 127.0.0.1, and from
// file URLs: what is cached, what is refused, redirections, credentials and the size cap.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/ScriptedPrompts.h"
#include "view/facsimile/ImageDownload.h"

namespace vornel::view {
namespace {

namespace fs = std::filesystem;

std::string Response(int status, std::string_view reason, std::string_view headers, std::string_view body,
                     bool withLength = true) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  text += headers;
  if (withLength) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "Connection: close\r\n\r\n";
  text += body;
  return text;
}

// One request per connection; the answer of each path comes from `routes` (the request's
// text is passed in, so a route can look at its headers).
class LocalServer {
 public:
  using Route = std::function<std::string(const std::string& request)>;
  LocalServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  void Add(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  void Add(const std::string& path, std::string response) {
    Add(path, [response](const std::string&) { return response; });
  }
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
      }
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      std::string answer = Response(404, "Not Found", "Content-Type: text/html\r\n", "<html>no</html>");
      {
        std::lock_guard lock(mutex_);
        ++counts_[path];
        if (auto it = routes_.find(path); it != routes_.end()) answer = it->second(request);
      }
      for (size_t sent = 0; sent < answer.size();) {
        const ssize_t put = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<size_t>(put);
      }
      shutdown(connection, SHUT_WR);
      while (recv(connection, buffer, sizeof buffer, 0) > 0) {
      }
      close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
  std::thread thread_;
};

std::string Body(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 + 3);
  return body;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every entry of the folder, hidden temporary files included.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class ImageDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("vornel-download-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  LocalServer server_;
};

TEST_F(ImageDownloadTest, OnlySuccessfulCompleteBodiesAreCached) {
  const std::string png = Body(300);
  server_.Add("/ok.png", Response(200, "OK", "Content-Type: image/png\r\n", png));
  server_.Add("/target.jpg", Response(200, "OK", "Content-Type: image/jpeg\r\n", png));
  server_.Add("/moved.jpg", Response(302, "Found", "Location: /target.jpg\r\n", ""));
  server_.Add("/again.jpg", Response(302, "Found", "Location: /moved.jpg\r\n", ""));
  server_.Add("/exact.jpg", Response(200, "OK", "Content-Type: image/jpeg\r\n", Body(2046)));
  server_.Add("/empty.jpg", Response(200, "OK", "Content-Type: image/jpeg\r\n", ""));
  server_.Add("/error.jpg", Response(500, "Server Error", "Content-Type: text/html\r\n", "<html>oops</html>"));
  // Announces 1000 bytes and closes after 10.
  server_.Add("/short.jpg", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n0123456789");
  server_.Add("/large.jpg", Response(200, "OK", "", Body(5000)));
  server_.Add("/large-unannounced.jpg", Response(200, "OK", "", Body(5000), false));
  server_.Add("/scan", Response(200, "OK", "Content-Type: image/jpeg; charset=binary\r\n", png));

  DownloadLimits limits;
  limits.maxBytes = 4096;
  limits.totalSeconds = 10;
  struct Case {
    const char* path;
    size_t bytes;  // 0: the download fails
    const char* extension;
  } const cases[] = {
      {"/ok.png", 300, ".png"},       {"/missing.jpg", 0, ""},          {"/moved.jpg", 300, ".jpg"},
      {"/again.jpg", 0, ""},          {"/exact.jpg", 2046, ".jpg"},     {"/empty.jpg", 0, ""},
      {"/error.jpg", 0, ""},          {"/short.jpg", 0, ""},            {"/large.jpg", 0, ""},
      {"/large-unannounced.jpg", 0, ""}, {"/scan", 300, ".jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = server_.Url(c.path);
    const DownloadOutcome outcome = FetchImageToCache(url, folder_.string(), limits);
    if (c.bytes == 0) {
      EXPECT_TRUE(outcome.path.empty());
      EXPECT_FALSE(outcome.error.empty());
      EXPECT_EQ(FindCachedImage(folder_.string(), url), "");
      continue;
    }
    ASSERT_FALSE(outcome.path.empty()) << outcome.error;
    EXPECT_FALSE(outcome.fromCache);
    EXPECT_EQ(fs::file_size(outcome.path), c.bytes);
    EXPECT_EQ(fs::path(outcome.path).extension().string(), c.extension);
    EXPECT_EQ(fs::path(outcome.path).parent_path(), folder_);
  }
  // The four successes and no temporary left behind by the failures.
  EXPECT_EQ(Entries(folder_).size(), 4u);
  EXPECT_EQ(ReadAll(FetchImageToCache(server_.Url("/ok.png"), folder_.string()).path), png);
}

TEST_F(ImageDownloadTest, SecondRequestIsServedFromTheCache) {
  server_.Add("/f1r.jpg", Response(200, "OK", "Content-Type: image/jpeg\r\n", Body(100)));
  const std::string url = server_.Url("/f1r.jpg");
  const DownloadOutcome first = FetchImageToCache(url, folder_.string());
  const DownloadOutcome second = FetchImageToCache(url, folder_.string());
  ASSERT_FALSE(first.path.empty()) << first.error;
  EXPECT_EQ(second.path, first.path);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(server_.Requests("/f1r.jpg"), 1);
}

TEST_F(ImageDownloadTest, CredentialsAreAskedOnceAfterA401) {
  int served = 0;
  server_.Add("/locked.png", [&served](const std::string& request) {
    ++served;
    // "reader:secret" in base 64.
    if (request.find("Authorization: Basic cmVhZGVyOnNlY3JldA==") != std::string::npos) {
      return Response(200, "OK", "Content-Type: image/png\r\n", Body(50));
    }
    return Response(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"scans\"\r\n", "denied");
  });
  const std::string url = server_.Url("/locked.png");
  struct Case {
    std::optional<DownloadCredentials> given;
    bool succeeds;
    int requests;
  } const cases[] = {
      {std::nullopt, false, 1},                         // the user cancels
      {DownloadCredentials{"reader", "wrong"}, false, 2},  // refused again: no second question
      {DownloadCredentials{"reader", "secret"}, true, 2},
  };
  for (const Case& c : cases) {
    served = 0;
    int asked = 0;
    const DownloadOutcome outcome =
        FetchImageToCache(url, folder_.string(), {}, [&](const std::string& asking) {
          ++asked;
          EXPECT_EQ(asking, url);
          return c.given;
        });
    EXPECT_EQ(!outcome.path.empty(), c.succeeds) << outcome.error;
    EXPECT_EQ(asked, 1);
    EXPECT_GE(served, c.requests);
    EXPECT_LE(served, c.requests + 1);  // a digest-capable probe may add one round
  }
}

TEST_F(ImageDownloadTest, FileUrlsAreCopiedAndOtherSchemesRefused) {
  const fs::path source = fs::temp_directory_path() / ("vornel-source-" + std::to_string(getpid()) + ".bmp");
  { std::ofstream(source, std::ios::binary) << "BMimage"; }
  const DownloadOutcome copied = FetchImageToCache("file://" + source.string(), folder_.string());
  ASSERT_FALSE(copied.path.empty()) << copied.error;
  EXPECT_EQ(ReadAll(copied.path), "BMimage");
  EXPECT_EQ(fs::path(copied.path).extension(), ".bmp");
  fs::remove(source);

  EXPECT_TRUE(FetchImageToCache("file:///no/such/file.jpg", folder_.string()).path.empty());
  for (const char* url : {"ftp://127.0.0.1/a.jpg", "gopher://x/a.jpg", "/local/a.jpg", "httpx://a/b.jpg"}) {
    SCOPED_TRACE(url);
    const DownloadOutcome refused = FetchImageToCache(url, folder_.string());
    EXPECT_TRUE(refused.path.empty());
    EXPECT_FALSE(refused.error.empty());
  }
  // A redirection may not lead to a local file.
  server_.Add("/sneaky.jpg", Response(302, "Found", "Location: file:///etc/hostname\r\n", ""));
  EXPECT_TRUE(FetchImageToCache(server_.Url("/sneaky.jpg"), folder_.string()).path.empty());
  EXPECT_EQ(Entries(folder_).size(), 1u);
}

TEST(ImageCacheNames, SameFileNameOfTwoUrlsNeverCollides) {
  const std::string a = CacheFileName("https://one.example/ms1/f1r.jpg", "");
  const std::string b = CacheFileName("https://two.example/ms2/f1r.jpg", "");
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.ends_with("-f1r.jpg"));
  EXPECT_EQ(a.substr(0, 16), UrlCacheKey("https://one.example/ms1/f1r.jpg"));
  struct Case {
    const char* url;
    const char* type;
    const char* suffix;
  } const cases[] = {
      {"http://h/a/Folio%201.JPG?x=1#y", "", "-Folio_201.JPG"},
      {"http://h/view?id=3", "image/png", "-view.png"},
      {"http://h/", "image/tiff", "-.tif"},
      {"http://h/../../etc/passwd", "text/plain", "-passwd.img"},
      {"http://h/scan.jpeg", "IMAGE/JPEG; q=1", "-scan.jpeg.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string name = CacheFileName(c.url, c.type);
    EXPECT_TRUE(name.ends_with(c.suffix)) << name;
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
}

TEST_F(ImageDownloadTest, ClearingTheCacheDeletesOnlyFilesInsideIt) {
  const fs::path images = folder_ / "images";
  const fs::path sibling = folder_ / "images2";
  fs::create_directories(images / "sub");
  fs::create_directories(sibling);
  for (const fs::path& file : {images / "a.jpg", images / "sub" / "b.jpg", sibling / "c.jpg", folder_ / "d.jpg"}) {
    std::ofstream(file) << "x";
  }
  fs::create_symlink(folder_ / "d.jpg", images / "link.jpg");
  struct Case {
    fs::path path;
    bool deleted;
  } const cases[] = {
      {sibling / "c.jpg", false},             // the folder's text is only a prefix
      {images / ".." / "d.jpg", false},       // climbs out
      {images / "link.jpg", false},           // leads out
      {images / "sub" / "b.jpg", false},      // not directly in the folder
      {images / "sub", false},                // not a file
      {images / "missing.jpg", false},
      {images / "." / "a.jpg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(DeleteCachedImage(images.string(), c.path.string()), c.deleted);
  }
  EXPECT_TRUE(fs::exists(sibling / "c.jpg"));
  EXPECT_TRUE(fs::exists(folder_ / "d.jpg"));
  EXPECT_FALSE(fs::exists(images / "a.jpg"));
}

TEST(ImageSaving, ChosenTypeExtensionIsAppendedWhenMissing) {
  const std::vector<std::string> jpeg = {".jpg", ".jpeg"};
  struct Case {
    const char* typed;
    const char* saved;
  } const cases[] = {
      {"/d/scan", "/d/scan.jpg"},         {"/d/scan.jpg", "/d/scan.jpg"}, {"/d/scan.JPEG", "/d/scan.JPEG"},
      {"/d/scan.png", "/d/scan.png.jpg"}, {"/d/.jpg", "/d/.jpg"},         {"/d/x.tif.", "/d/x.tif..jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithSaveExtension(c.typed, jpeg), c.saved) << c.typed;
  EXPECT_EQ(WithSaveExtension("/d/scan", {}), "/d/scan");
}

TEST(ImageCacheNames, FolderFollowsTheXdgCache) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string previous = saved ? saved : "";
  setenv("XDG_CACHE_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(ImageCacheFolder(), "/tmp/xdg-here/vornel/images");
  setenv("XDG_CACHE_HOME", "relative/ignored", 1);
  EXPECT_NE(ImageCacheFolder(), "relative/ignored/vornel/images");
  if (saved) setenv("XDG_CACHE_HOME", previous.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}

TEST_F(ImageDownloadTest, InstalledWindowsAskCredentialsThroughPrompts) {
  const LocalServer::Route locked = [](const std::string& request) {
    if (request.find("Authorization: Basic") != std::string::npos) {
      return Response(200, "OK", "Content-Type: image/gif\r\n", "GIF89a");
    }
    return Response(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"r\"\r\n", "");
  };
  server_.Add("/locked.gif", locked);
  server_.Add("/locked2.gif", locked);
  testing::ScriptedPrompts prompts;
  prompts.QueueText("reader");
  prompts.QueueText("secret");
  WebFacsimileWindows windows(folder_.string());
  ScopedFacsimileWindows scope(windows);
  const std::string local = Facsimiles().FetchWebImage(server_.Url("/locked.gif"), false);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(ReadAll(local), "GIF89a");
  EXPECT_EQ(prompts.textPrompts.size(), 2u);
  // While printing nobody is asked: the download fails quietly.
  EXPECT_TRUE(windows.FetchWebImage(server_.Url("/locked2.gif"), true).empty());
}

}  // namespace
}  // namespace vornel::view
