// Phones in real browsers for the window's tests: each phone is a page of the phones' server in a
// browser of its own, held the way a player holds one. The test that starts this script steps it
// through one command a line on standard input and reads one reply a line on standard output.
//
//   node phones.js --engine chromium --browser /usr/bin/chromium
//   node phones.js --engine webkit --browser /usr/bin/WebKitWebDriver --xvfb /usr/bin/Xvfb
//   (--wait-seconds N bounds every wait; 30 unless given)
//
// Chromium is driven by playwright-core (the project's package.json; nothing is downloaded), each
// phone a context of its own in one browser, emulating a Pixel 7. WebKit is driven through
// WebKitGTK's WebDriver (W3C WebDriver over HTTP on loopback), one driver and browser per phone,
// since a driver holds one session; it needs a display, so this script starts a virtual one.
//
// First line written: "ready\t<what runs>" or "skip\t<why this engine cannot run here>".
// Commands, fields separated by tabs; phones are numbered from 0 and opened in order:
//   open N URL        a new phone N showing URL
//   offers N NAME     waits until the seat list ("Naam") offers NAME
//   join N NAME       waits until the seat list offers NAME, picks it, taps "Meedoen", and waits
//                     until the page shows the player's name
//   answer N TEXT     waits until the field "Antwoord" is shown, types TEXT, taps "Versturen"
//   late N TEXT       sends TEXT as the answer of a player who tapped "Versturen" as the clock
//                     stopped: through the page's own field and button, shown or no longer shown
//   status N TEXT     waits until the page's status line reads TEXT
//   shows N TEXT      waits until the page's text holds TEXT
//   holds N TEXT      whether the page's text holds TEXT now
//   seats N           the names the seat list offers now, separated by commas
//   player N NAME     waits until the page shows the player's name NAME
//   picture N PATH    the page as the phone shows it, as PNG
//   quit
// Replies: "ok\t<value>" when done (a wait: the value it awaited), "no\t<last value>" when a wait
// ran out of time, "fault\t<message>" when the command failed. Every wait is bounded; the script
// ends its browsers when standard input closes, and ends by itself after ten minutes.
"use strict";

const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const net = require("node:net");
const readline = require("node:readline");

function options() {
  const given = {};
  const list = process.argv.slice(2);
  for (let i = 0; i + 1 < list.length; i += 2) given[list[i].replace(/^--/, "")] = list[i + 1];
  return given;
}

const given = options();
const WaitMillis = 1000 * (Number(given["wait-seconds"]) || 30);
const LifeMillis = 10 * 60 * 1000;
const ChromiumPhone = "Pixel 7";
const WebKitPhone = "iPhone 14";

function reply(kind, value) {
  process.stdout.write(kind + "\t" + String(value).replace(/[\r\n\t]+/g, " ") + "\n");
}

// ---- The page's elements, found by their visible texts as a person finds them.
const fieldScript = (label) =>
  `[...document.querySelectorAll('label')].find(l => l.textContent === ${JSON.stringify(label)}).control`;
const buttonScript = (text) =>
  `[...document.querySelectorAll('button')].find(b => b.textContent === ${JSON.stringify(text)})`;
const optionScript = (label, value) =>
  `[...(${fieldScript(label)}).options].find(o => o.value === ${JSON.stringify(value)})`;
const Status = "document.getElementById('status').textContent";
const Player = "document.getElementById('player').textContent";
const Body = "document.body.innerText";
const bodyHolds = (text) => `${Body}.includes(${JSON.stringify(text)})`;

// A script for the page that settles once String(expression) equals wanted, or after millis with
// its last value: checked again on every change of the document, not on a timer.
function awaitScript(expression, wanted, millis) {
  return `new Promise((settle) => {
    const value = () => { try { return String(${expression}); } catch (e) { return "<" + e.message + ">"; } };
    let done = false;
    const finish = (met) => {
      if (done) return;
      done = true;
      observer.disconnect();
      clearTimeout(timer);
      settle({ met, value: value() });
    };
    const observer = new MutationObserver(() => { if (value() === ${JSON.stringify(wanted)}) finish(true); });
    const timer = setTimeout(() => finish(false), ${millis});
    observer.observe(document.documentElement, { subtree: true, childList: true, characterData: true, attributes: true });
    if (value() === ${JSON.stringify(wanted)}) finish(true);
  })`;
}

// ---- Chromium through playwright-core, in phone emulation.
class ChromiumPhones {
  static async start(given) {
    let playwright;
    try {
      playwright = require("playwright-core");
    } catch (e) {
      return { skip: "playwright-core is not installed (npm ci in the project's folder, as scripts/install-deps.sh tests does)" };
    }
    const browser = await playwright.chromium.launch({ executablePath: given.browser, headless: true, timeout: WaitMillis * 2 });
    return { phones: new ChromiumPhones(browser, playwright.devices[ChromiumPhone]) };
  }
  constructor(browser, device) {
    this.browser = browser;
    this.device = device;
    this.pages = [];
  }
  count() { return this.pages.length; }
  describe() { return `${this.browser.version()} as a ${ChromiumPhone} (playwright-core)`; }
  async open(url) {
    const context = await this.browser.newContext({ ...this.device });
    const page = await context.newPage();
    await page.goto(url, { timeout: WaitMillis });
    this.pages.push(page);
  }
  page(phone) {
    if (!this.pages[phone]) throw new Error(`no phone ${phone}`);
    return this.pages[phone];
  }
  async evaluate(phone, script) { return this.page(phone).evaluate(script); }
  async type(phone, label, text) { await this.page(phone).getByLabel(label, { exact: true }).fill(text, { timeout: WaitMillis }); }
  async choose(phone, label, value) {
    await this.page(phone).getByLabel(label, { exact: true }).selectOption(value, { timeout: WaitMillis });
  }
  async tap(phone, text) { await this.page(phone).getByRole("button", { name: text, exact: true }).tap({ timeout: WaitMillis }); }
  async picture(phone, path) { await this.page(phone).screenshot({ path, scale: "css", timeout: WaitMillis }); }
  async stop() { await this.browser.close(); }
}

// ---- WebKitGTK through its WebDriver, on a virtual display of this script's own.
const ElementKey = "element-6066-11e4-a52e-4f735466cecf";

function request(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const sent = http.request(
      { host: "127.0.0.1", port, method, path, timeout: WaitMillis * 2,
        headers: data === undefined ? {} : { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(data) } },
      (response) => {
        let text = "";
        response.setEncoding("utf8");
        response.on("data", (part) => { text += part; });
        response.on("end", () => {
          let parsed;
          try { parsed = JSON.parse(text); } catch (e) { return reject(new Error(`WebDriver sent no JSON: ${text.slice(0, 200)}`)); }
          if (response.statusCode >= 400) return reject(new Error(`${parsed.value.error}: ${parsed.value.message}`));
          resolve(parsed.value);
        });
      });
    sent.on("timeout", () => sent.destroy(new Error(`WebDriver did not answer ${method} ${path} in time`)));
    sent.on("error", reject);
    if (data !== undefined) sent.write(data);
    sent.end();
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A child in a process group of its own, which is ended with this script, whatever way the script
// ends: with the child go the programs it started (a driver's browser and its web processes).
const children = new Set();
function child(program, args, settings) {
  const started = spawn(program, args, { ...settings, detached: true });
  children.add(started);
  started.on("exit", () => children.delete(started));
  return started;
}
function endGroup(started, signal) {
  try { process.kill(-started.pid, signal); } catch (e) { /* gone already */ }
}
process.on("exit", () => { for (const started of children) endGroup(started, "SIGKILL"); });
for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) process.on(signal, () => process.exit(1));

// The display number Xvfb writes on its descriptor 3 once it takes connections.
function startDisplay(xvfb) {
  return new Promise((resolve, reject) => {
    const server = child(xvfb, ["-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                         { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    let written = "";
    const timer = setTimeout(() => reject(new Error("Xvfb gave no display in time")), WaitMillis);
    server.on("error", reject);
    server.on("exit", (status) => reject(new Error(`Xvfb ended (${status})`)));
    server.stdio[3].on("data", (part) => {
      written += part;
      if (!written.includes("\n")) return;
      clearTimeout(timer);
      resolve(":" + written.trim());
    });
  });
}

// Asks the driver's status until it is ready; a driver gives no sign of listening but this.
async function awaitDriver(port, driver) {
  const deadline = Date.now() + WaitMillis;
  let ended = null;
  driver.on("exit", (status) => { ended = status; });
  for (;;) {
    try {
      const status = await request(port, "GET", "/status");
      if (status.ready) return;
    } catch (e) {
      if (ended !== null) throw new Error(`WebKitWebDriver ended (${ended})`);
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver does not answer: ${e.message}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

class WebKitPhones {
  static async start(given) {
    if (!given.xvfb) return { skip: "Xvfb (xvfb) is not installed: WebKitGTK needs a display" };
    let device;
    try {
      device = require("playwright-core").devices[WebKitPhone];
    } catch (e) {
      return { skip: "playwright-core is not installed (npm ci in the project's folder): it holds the phones' sizes" };
    }
    return { phones: new WebKitPhones(given.browser, await startDisplay(given.xvfb), device) };
  }
  constructor(driver, display, device) {
    this.driver = driver;
    this.display = display;
    this.device = device;
    this.sessions = [];
  }
  count() { return this.sessions.length; }
  describe() { return `WebKitGTK at an ${WebKitPhone}'s size (WebKitWebDriver)`; }
  async open(url) {
    const port = await freePort();
    const driver = child(this.driver, ["--host=127.0.0.1", `--port=${port}`],
                         { stdio: "ignore", env: { ...process.env, DISPLAY: this.display } });
    await awaitDriver(port, driver);
    const created = await request(port, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { args: ["--automation", `--user-agent=${this.device.userAgent}`] } } },
    });
    const session = { port, path: `/session/${created.sessionId}`, driver };
    this.sessions.push(session);
    await this.call(session, "POST", "/timeouts", { script: WaitMillis * 2, pageLoad: WaitMillis });
    await this.call(session, "POST", "/window/rect", { width: this.device.viewport.width, height: this.device.screen.height });
    await this.call(session, "POST", "/url", { url });
  }
  session(phone) {
    if (!this.sessions[phone]) throw new Error(`no phone ${phone}`);
    return this.sessions[phone];
  }
  call(session, method, path, body) { return request(session.port, method, session.path + path, body); }
  async evaluate(phone, script) {
    return this.call(this.session(phone), "POST", "/execute/async",
                     { script: `const settle = arguments[0]; Promise.resolve(${script}).then(settle);`, args: [] });
  }
  async element(phone, script) {
    const found = await this.call(this.session(phone), "POST", "/execute/sync", { script: `return ${script};`, args: [] });
    if (!found || !found[ElementKey]) throw new Error(`not on the page: ${script}`);
    return found[ElementKey];
  }
  async type(phone, label, text) {
    const id = await this.element(phone, fieldScript(label));
    await this.call(this.session(phone), "POST", `/element/${id}/clear`, {});
    await this.call(this.session(phone), "POST", `/element/${id}/value`, { text });
  }
  async choose(phone, label, value) {
    const id = await this.element(phone, optionScript(label, value));
    await this.call(this.session(phone), "POST", `/element/${id}/click`, {});
  }
  async tap(phone, text) {
    const id = await this.element(phone, buttonScript(text));
    await this.call(this.session(phone), "POST", `/element/${id}/click`, {});
  }
  async picture(phone, path) {
    fs.writeFileSync(path, Buffer.from(await this.call(this.session(phone), "GET", "/screenshot"), "base64"));
  }
  async stop() {
    for (const session of this.sessions) {
      try { await request(session.port, "DELETE", session.path); } catch (e) { /* the driver is ended below anyway */ }
      endGroup(session.driver, "SIGTERM");
    }
  }
}

// ---- The phone's steps, the same in every engine.
async function awaitValue(phones, phone, expression, wanted) {
  const seen = await phones.evaluate(phone, awaitScript(expression, wanted, WaitMillis));
  return seen.met ? ["ok", seen.value] : ["no", seen.value];
}

const steps = {
  async open(phones, phone, url) {
    if (phone !== phones.count()) return ["fault", `the next phone is number ${phones.count()}`];
    await phones.open(url);
    return ["ok", phone];
  },
  async offers(phones, phone, name) {
    const [kind] = await awaitValue(phones, phone, `!!(${optionScript("Naam", name)})`, "true");
    return [kind, kind === "ok" ? name : `the seat list does not offer ${name}`];
  },
  async join(phones, phone, name) {
    const offered = await steps.offers(phones, phone, name);
    if (offered[0] !== "ok") return offered;
    await phones.choose(phone, "Naam", name);
    await phones.tap(phone, "Meedoen");
    return awaitValue(phones, phone, Player, name);
  },
  async answer(phones, phone, text) {
    const shown = await awaitValue(phones, phone, `(${fieldScript("Antwoord")}).offsetParent !== null`, "true");
    if (shown[0] !== "ok") return ["no", "the field Antwoord is not shown"];
    await phones.type(phone, "Antwoord", text);
    await phones.tap(phone, "Versturen");
    return ["ok", text];
  },
  async late(phones, phone, text) {
    await phones.evaluate(phone, `(() => {
      (${fieldScript("Antwoord")}).value = ${JSON.stringify(text)};
      (${buttonScript("Versturen")}).click();
    })()`);
    return ["ok", text];
  },
  status: (phones, phone, text) => awaitValue(phones, phone, Status, text),
  async shows(phones, phone, text) {
    const [kind] = await awaitValue(phones, phone, bodyHolds(text), "true");
    return [kind, kind === "ok" ? text : await phones.evaluate(phone, Body)];
  },
  async holds(phones, phone, text) { return ["ok", String(await phones.evaluate(phone, bodyHolds(text)))]; },
  async seats(phones, phone) {
    return ["ok", await phones.evaluate(phone, `[...(${fieldScript("Naam")}).options].map(o => o.value).join(",")`)];
  },
  player: (phones, phone, name) => awaitValue(phones, phone, Player, name),
  async picture(phones, phone, path) { await phones.picture(phone, path); return ["ok", path]; },
};

async function main() {
  const engines = { chromium: ChromiumPhones, webkit: WebKitPhones };
  if (!engines[given.engine] || !given.browser) {
    reply("fault", "usage: phones.js --engine chromium|webkit --browser PROGRAM [--xvfb PROGRAM]");
    process.exit(2);
  }
  let started;
  try {
    started = await engines[given.engine].start(given);
  } catch (e) {
    reply("fault", `${given.engine} did not start: ${e.message}`);
    process.exit(1);
  }
  if (started.skip) {
    reply("skip", started.skip);
    process.exit(0);
  }
  const phones = started.phones;
  let stopping = null;
  const stop = () => {
    stopping = stopping || phones.stop().catch(() => {}).then(() => process.exit(0));
    return stopping;
  };
  setTimeout(stop, LifeMillis).unref();
  reply("ready", phones.describe());

  // The lines are taken one by one, each after the reply to the one before; the loop ends when
  // the input closes.
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    const [verb, number, ...rest] = line.split("\t");
    if (verb === "quit") break;
    const step = steps[verb];
    const phone = Number(number);
    if (!step || !Number.isInteger(phone) || phone < 0) {
      reply("fault", `not a command: ${line}`);
      continue;
    }
    try {
      reply(...(await step(phones, phone, rest.join("\t"))));
    } catch (e) {
      reply("fault", e.message);
    }
  }
  await stop();
}

main();
