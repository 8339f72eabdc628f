// The page's side of the browser build: the game's flags from the address, its servers at the
// page's own origin, the progress folder kept in IndexedDB, tilt from the device, and the
// game's window following the page's size.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var params = new URLSearchParams(location.search);
  var origin = location.origin + '/';
  var persistent = '/persistent';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

  // ?autopilot plays by itself; ?seed=N, ?scene=NAME and ?dt=SECONDS as on the desktop's
  // command line, and ?script=LINES as the text of a --script file.
  var args = [];
  if (params.has('autopilot')) args.push('--autopilot');
  ['seed', 'scene', 'dt'].forEach(function (flag) {
    if (params.get(flag)) args.push('--' + flag, params.get(flag));
  });
  if (params.get('script')) args.push('--script', '/script.txt');
  // The window fills the page.
  args.push('--width', String(window.innerWidth), '--height', String(window.innerHeight));
  Module.arguments = args;
  Module.canvas = canvas;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // Writes the progress folder to IndexedDB; one write at a time, and one more if a change
  // came while it ran.
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('taxi: cannot save the progress to IndexedDB: ' + error);
      if (again) { again = false; persist(); }
    });
  }
  Module.taxiPersist = persist;

  // The file packager has put its own step here already.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // Every server the game talks to is the taxi-server that served the page.
    ENV.TAXI_SCORESERVER_BASEURL = origin;
    ENV.TAXI_ADSERVER_BASEURL = origin;
    ENV.TAXI_PROMOTIONSERVER_BASEURL = origin;
    ENV.TAXI_MAIL_RELAYURL = origin + 'feedback';
    ENV.XDG_DATA_HOME = persistent;
    ENV.XDG_CONFIG_HOME = persistent + '/config';
    if (params.get('script')) FS.writeFile('/script.txt', params.get('script'));
    FS.mkdir(persistent);
    FS.mount(IDBFS, {}, persistent);
    addRunDependency('taxi-progress');
    FS.syncfs(true, function (error) {
      if (error) console.warn('taxi: cannot read the progress from IndexedDB: ' + error);
      removeRunDependency('taxi-progress');
    });
  });

  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    status.style.display = 'none';
    // SDL takes keys and clicks only once it has seen the window gain focus, and a page that
    // has the focus from the start never says so.
    if (document.hasFocus()) window.dispatchEvent(new FocusEvent('focus'));
    // The store commits at the end of a frame that changed it; a second later at most it is in
    // IndexedDB, and at once when the page is hidden or left.
    setInterval(persist, 1000);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') persist();
    });
    window.addEventListener('pagehide', persist);
  });

  // Browsers start sound only after the player's first touch, click or key.
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    Object.values(AL.contexts).forEach(function (context) {
      if (context && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    });
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  Module.setStatus = function (text) {
    if (text) status.textContent = text;
  };

  function fitWindow() {
    if (runtimeInitialized) Module._taxi_web_resize(window.innerWidth, window.innerHeight);
  }
  window.addEventListener('resize', fitWindow);
  window.addEventListener('orientationchange', fitWindow);

  // Tilt steering: the device's roll against the screen's orientation, 45 degrees for full lock.
  function onOrientation(event) {
    if (event.beta === null || !runtimeInitialized) return;
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    var roll = angle === 90 ? event.beta : angle === -90 || angle === 270 ? -event.beta : event.gamma;
    Module._taxi_web_set_tilt(Math.max(-1, Math.min(1, roll / 45)));
  }
  function listenToTilt() {
    window.addEventListener('deviceorientation', onOrientation);
  }
  // iOS asks the player first, and only from a tap.
  if (typeof DeviceOrientationEvent !== 'undefined' &&
      typeof DeviceOrientationEvent.requestPermission === 'function') {
    canvas.addEventListener('touchend', function ask() {
      canvas.removeEventListener('touchend', ask);
      DeviceOrientationEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') listenToTilt();
      }).catch(function () {});
    });
  } else {
    listenToTilt();
  }
})();
