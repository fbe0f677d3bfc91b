// How the page draws what the game lists, two ways behind one face: the canvas's 2D context,
// or WebGL, where every picture is a texture and a frame is a few batched draw calls. Both
// take the art's pictures once (straight RGBA), make texts into pictures in the page's font
// (each text and its shadow once, kept until the game lets it go), and draw a frame's items,
// handed over at its end in one array: pictures stretched and faded (WebGL also coloured by a
// tint), and filled rectangles.
"use strict";

// DejaVu Sans: the height of a line, and where the baseline lies in it, in ems.
const kLineHeight = 1.164;
const kAscent = 0.928;

function wrapLines(context, text, width) {
  const lines = [];
  for (const paragraph of text.split("\n")) {
    let line = "";
    for (const word of paragraph.split(" ")) {
      const tried = line ? line + " " + word : word;
      if (line && width > 0 && context.measureText(tried).width > width) {
        lines.push(line);
        line = word;
      } else {
        line = tried;
      }
    }
    lines.push(line);
  }
  return lines;
}

// A text and its soft dark shadow as a canvas: aligned across, in lines `wrap` wide (0: one
// line per paragraph), drawn into `image`. It is drawn opaque and faded by the text's alpha as
// it is drawn, so a text that fades in or out takes one picture.
function textPicture(text, pixels, [r, g, b], align, bold, shadow, wrap, image) {
  const font = `${bold ? "bold " : ""}${pixels}px "Skypop Sans", sans-serif`;
  // Kept in memory, not on the GPU: the picture is read back once, into a texture or onto
  // the 2D canvas, and a GPU canvas would have to be fetched back for that.
  const kind = { willReadFrequently: true };
  let c = image.getContext("2d", kind);
  c.font = font;
  const lines = wrapLines(c, text, wrap);
  const widths = lines.map((line) => c.measureText(line).width);
  const width = Math.ceil(Math.max(1, ...widths));
  const lineHeight = Math.ceil(pixels * kLineHeight);
  const offset = shadow ? Math.max(1, pixels * 0.06) : 0;
  image.width = width + Math.ceil(offset);
  image.height = lineHeight * lines.length + Math.ceil(offset);
  c = image.getContext("2d", kind);  // sizing the canvas reset it
  c.font = font;
  const draw = (colour, dx, dy) => {
    c.fillStyle = colour;
    lines.forEach((line, i) => {
      const x = align === 0 ? 0 : align === 2 ? width - widths[i] : (width - widths[i]) / 2;
      c.fillText(line, x + dx, i * lineHeight + pixels * kAscent + dy);
    });
  };
  if (shadow) draw("rgba(10,20,50,0.55)", offset * 0.5, offset);
  draw(`rgb(${r},${g},${b})`, 0, 0);
  return { image, width, height: lineHeight * lines.length };
}

// The first text in each face costs the browser several times what the next ones do (it readies
// the font): the page pays that while the program downloads, drawing one into `image` and
// handing it to `use`.
function warmUpTexts(image, use) {
  for (const bold of [false, true]) {
    use(textPicture("Skypop 0123456789", 40, [255, 255, 255], 1, bold, true, 0, image).image);
  }
}

// How long a frame may spend making new text pictures (ms): a first screen has dozens, and the
// first of each size costs the browser a few milliseconds. What does not fit waits for the next
// frame, which the game then draws. A phone four times slower than this machine makes a
// screen's texts over a few frames, each with its own cost, and shows the level grid's title
// in the frame that opens it.
const kTextMs = 20;

// Makes the frame's new texts into pictures, `add` keeping each as the renderer draws it.
// `canvas()` gives the canvas each is drawn into: a new one where the canvas is the picture
// kept, or the same one again where `add` copies it.
function textMaker(add, canvas) {
  let spent = 0;
  return {
    // Null when the text is left for the next frame.
    keep(text, pixels, r, g, b, align, bold, shadow, wrap) {
      if (spent >= kTextMs) return null;
      const start = performance.now();
      const made = textPicture(text, pixels, [r, g, b], align, bold, shadow, wrap, canvas());
      const handle = add(made.image);
      spent += performance.now() - start;
      return { handle, width: made.width, height: made.height,
               pictureWidth: made.image.width, pictureHeight: made.image.height };
    },
    newFrame() {
      spent = 0;
    },
  };
}

// The items of a frame (draw()): each kItemFloats floats, a picture's handle or -1 for a fill,
// x, y, width, height, and the tint or colour, r, g, b, a from 0 to 255.
const kItemFloats = 9;

function handles() {
  const items = [];
  const free = [];
  return {
    add(item) {
      const handle = free.length ? free.pop() : items.length;
      items[handle] = item;
      return handle;
    },
    get: (handle) => items[handle],
    remove(handle) {
      const item = items[handle];
      items[handle] = null;
      free.push(handle);
      return item;
    },
    all: () => items.filter((item) => item),
  };
}

function canvas2dRenderer(canvas) {
  const ctx = canvas.getContext("2d", { alpha: false });
  const pictures = handles();
  const texts = textMaker((image) => pictures.add(image), () => document.createElement("canvas"));
  return {
    name: "2d",
    keep(rgba, width, height) {
      const image = document.createElement("canvas");
      image.width = width;
      image.height = height;
      image.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
      return pictures.add(image);
    },
    keepText: texts.keep,
    warmUp: () => warmUpTexts(document.createElement("canvas"), () => {}),
    letGo: (handle) => pictures.remove(handle),
    tints: false,  // a 2D canvas only fades an image: the game draws the tint into the picture
    begin(left, top, width, height) {
      texts.newFrame();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = "#000";
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.imageSmoothingQuality = "high";
      ctx.save();
      ctx.beginPath();
      ctx.rect(left, top, width, height);
      ctx.clip();
    },
    end(items) {
      for (let i = 0; i < items.length; i += kItemFloats) {
        const handle = items[i];
        ctx.globalAlpha = items[i + 8] / 255;
        if (handle < 0) {
          ctx.fillStyle = `rgb(${items[i + 5]},${items[i + 6]},${items[i + 7]})`;
          ctx.fillRect(items[i + 1], items[i + 2], items[i + 3], items[i + 4]);
        } else {
          const image = pictures.get(handle);
          if (image) ctx.drawImage(image, items[i + 1], items[i + 2], items[i + 3], items[i + 4]);
        }
      }
      ctx.restore();
    },
    // Waits until what was drawn is in the canvas's pixels (for measuring).
    finish: () => ctx.getImageData(0, 0, 1, 1),
  };
}

const kVertexShader = `
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
uniform vec2 size;
varying vec2 vUv;
varying vec4 vColour;
void main() {
  vUv = uv;
  vColour = colour;
  gl_Position = vec4(position / size * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}`;
const kFragmentShader = `
precision mediump float;
uniform sampler2D picture;
varying vec2 vUv;
varying vec4 vColour;
void main() {
  gl_FragColor = texture2D(picture, vUv) * vColour;
}`;

// Null where the browser offers no WebGL.
function webglRenderer(canvas, onRestored) {
  const gl = canvas.getContext("webgl", {
    alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
  });
  if (!gl) return null;
  const kFloats = 8;             // x, y, u, v and the colour (premultiplied) of a vertex
  const kQuads = 1024;           // a batch
  const vertices = new Float32Array(kQuads * 6 * kFloats);
  let quads = 0;
  let bound = null;              // the texture of the batch
  let program;
  let white;                     // the texture fills are drawn with
  let sizeAt;                    // the shader's canvas size
  let viewport = [0, 0];         // the canvas size it was last given
  let pictures = handles();

  function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    return shader;
  }

  function texture(source, width, height) {
    const made = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, made);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    if (width === undefined) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    } else {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    }
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return made;
  }

  function setUp() {
    program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, vertices.byteLength, gl.DYNAMIC_DRAW);
    const attribute = (name, count, offset) => {
      const at = gl.getAttribLocation(program, name);
      gl.enableVertexAttribArray(at);
      gl.vertexAttribPointer(at, count, gl.FLOAT, false, kFloats * 4, offset * 4);
    };
    attribute("position", 2, 0);
    attribute("uv", 2, 2);
    attribute("colour", 4, 4);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    white = texture(new Uint8Array([255, 255, 255, 255]), 1, 1);
    sizeAt = gl.getUniformLocation(program, "size");
    viewport = [0, 0];
    gl.clearColor(0, 0, 0, 1);
  }

  // The frame's quads go up in one buffer at its end, then one draw call for each run of
  // quads with the same texture.
  const runs = [];    // the texture of each run
  const starts = [];  // and its first quad

  function flush() {
    if (!quads) return;
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, vertices.subarray(0, quads * 6 * kFloats));
    for (let i = 0; i < runs.length; ++i) {
      const end = i + 1 < runs.length ? starts[i + 1] : quads;
      gl.bindTexture(gl.TEXTURE_2D, runs[i]);
      gl.drawArrays(gl.TRIANGLES, starts[i] * 6, (end - starts[i]) * 6);
    }
    quads = 0;
    runs.length = 0;
    starts.length = 0;
    bound = null;
  }

  function corner(at, x, y, u, v, r, g, b, a) {
    vertices[at] = x;
    vertices[at + 1] = y;
    vertices[at + 2] = u;
    vertices[at + 3] = v;
    vertices[at + 4] = r * a;
    vertices[at + 5] = g * a;
    vertices[at + 6] = b * a;
    vertices[at + 7] = a;
  }

  function quad(image, x, y, w, h, r, g, b, a) {
    if (quads === kQuads) flush();
    if (image !== bound) {
      runs.push(image);
      starts.push(quads);
      bound = image;
    }
    const at = quads * 6 * kFloats;
    corner(at, x, y, 0, 0, r, g, b, a);
    corner(at + kFloats, x + w, y, 1, 0, r, g, b, a);
    corner(at + 2 * kFloats, x, y + h, 0, 1, r, g, b, a);
    corner(at + 3 * kFloats, x, y + h, 0, 1, r, g, b, a);
    corner(at + 4 * kFloats, x + w, y, 1, 0, r, g, b, a);
    corner(at + 5 * kFloats, x + w, y + h, 1, 1, r, g, b, a);
    ++quads;
  }

  // A text is drawn here and uploaded from the canvas itself: the canvas keeps its pixels in
  // memory (textPicture), premultiplied as the texture wants them, so they go up as they are.
  // Read out first (getImageData), they were unpremultiplied into a new array and
  // premultiplied again on the way up: about twice the cost with the CPU slowed 4x.
  const scratch = document.createElement("canvas");
  const texts = textMaker((image) => pictures.add(texture(image)), () => scratch);

  // A phone drops the context when the player switches apps. Until it is back every call
  // draws nothing (the game steps on, and what it hands over meanwhile is made of nothing);
  // once it is back the page sets up afresh and the game hands every picture over again and
  // draws, though nothing on the field changed.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();  // asks the browser to restore it
  });
  canvas.addEventListener("webglcontextrestored", () => {
    pictures = handles();
    quads = 0;
    runs.length = 0;
    starts.length = 0;
    bound = null;
    setUp();
    onRestored();
  });
  setUp();

  return {
    name: "webgl",
    keep(rgba, width, height) {
      return pictures.add(texture(new Uint8Array(rgba.buffer, rgba.byteOffset, rgba.length), width, height));
    },
    keepText: texts.keep,
    // The texts' first drawing, and the GPU's first of the drawing program: a browser (or its
    // driver) makes the program ready for the GPU at its first draw call, which would otherwise
    // hold back the game's first frame. A picture goes up and a pixel is drawn with it, under
    // the loading screen, cleared by the game's first frame.
    warmUp() {
      warmUpTexts(scratch, (image) => {
        const made = texture(image);
        quad(made, 0, 0, 1, 1, 1, 1, 1, 1);
        flush();
        gl.deleteTexture(made);
      });
    },
    letGo(handle) {
      const made = pictures.remove(handle);
      if (made) gl.deleteTexture(made);
    },
    begin(left, top, width, height) {
      texts.newFrame();
      // The canvas's size is set again only when it changed.
      if (canvas.width !== viewport[0] || canvas.height !== viewport[1]) {
        viewport = [canvas.width, canvas.height];
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.uniform2f(sizeAt, canvas.width, canvas.height);
      }
      gl.disable(gl.SCISSOR_TEST);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.enable(gl.SCISSOR_TEST);
      const x0 = Math.round(left), y0 = Math.round(top);
      const x1 = Math.round(left + width), y1 = Math.round(top + height);
      gl.scissor(x0, canvas.height - y1, x1 - x0, y1 - y0);
    },
    tints: true,  // the shader colours each picture as it draws it
    end(items) {
      for (let i = 0; i < items.length; i += kItemFloats) {
        const handle = items[i];
        const made = handle < 0 ? white : pictures.get(handle);
        if (made) {
          quad(made, items[i + 1], items[i + 2], items[i + 3], items[i + 4],
               items[i + 5] / 255, items[i + 6] / 255, items[i + 7] / 255, items[i + 8] / 255);
        }
      }
      flush();
    },
    finish: () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4)),
  };
}
